// Each area against the offline demo source: the rows the demo generated for the period asked
// for come back in the table, in order, with the records' own columns.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDate>
#include <QLineEdit>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "event_table_model.hpp"
#include "events_panel.hpp"
#include "forex_calendar_view.hpp"
#include "fxdemo/pages.hpp"
#include "news_view.hpp"
#include "record_table_model.hpp"
#include "records_panel.hpp"
#include "street_calendar_view.hpp"
#include "window_fixture.hpp"

namespace {

using namespace std::chrono;
using app_test::column_texts;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Chrono's month and day convert to unsigned but not to int, hence the two casts; QDate takes int.
QDate as_qdate(year_month_day date) {
  return QDate(int(date.year()), static_cast<int>(unsigned(date.month())),
               static_cast<int>(unsigned(date.day())));
}

// Counting in sys_days carries over month and year ends: 28 February 2026 plus 1 is 1 March. A
// negative count goes back.
year_month_day plus_days(year_month_day date, int days) {
  return year_month_day{sys_days{date} + std::chrono::days{days}};
}

// Sunday to Saturday around `date`.
std::pair<year_month_day, year_month_day> week_of(year_month_day date) {
  const weekday day_of_week{sys_days{date}};
  // The encoding runs from 0 for Sunday to 6 for Saturday, so it is the number of days to go back.
  // For Wednesday 18 March it is 3, which gives the 15th, and the week ends on the 21st. The cast
  // comes before the minus sign because negating an unsigned number would wrap.
  const year_month_day sunday = plus_days(date, -static_cast<int>(day_of_week.c_encoding()));
  return {sunday, plus_days(sunday, 6)};
}

// The last day is resolved from the calendar, so February 2026 ends on the 28th.
std::pair<year_month_day, year_month_day> month_of(year_month_day date) {
  return {date.year() / date.month() / 1, year_month_day{date.year() / date.month() / last}};
}

std::vector<std::string> event_names(const fxcore::CalendarEvents& events) {
  std::vector<std::string> names;
  for (const auto& event : events)
    names.push_back(event.name);
  return names;
}

// The days are a function of today, so that relative periods and fixed ones fit in one table; a
// fixed period ignores its argument.
struct Period {
  const char* name;
  std::function<std::pair<year_month_day, year_month_day>(year_month_day today)> days;
};

// The moment the demo's live calendars are shown at: mid-week, with part of the day's events
// out, whatever the hour the tests run at.
const local_seconds demo_now = local_days{2026y / March / 18} + 10h + 15min;
// Flooring drops the 10:15 and leaves 18 March. It reads demo_now, which is initialised first
// because it stands above in the same file.
const year_month_day demo_today{floor<days>(demo_now)};

// Builds the expected rows straight from the demo generator, at the moment the window's clock is
// set to. The actual figure is part of each row, so a row counts as equal only if it is also
// released, or not, as expected.
std::vector<std::string> calendar_rows(std::pair<year_month_day, year_month_day> days) {
  std::vector<std::string> names;
  for (const auto& event : fxdemo::calendar_events_at(days.first, days.second, demo_now, 1))
    names.push_back(event.name + " | " + event.actual);
  return names;
}

// The generator also covers other currencies, while the FX Street table is expected to hold these
// eight. Rows are dropped here in place, so the generator's order is kept for the comparison.
std::vector<std::string> widget_names(std::pair<year_month_day, year_month_day> days) {
  static const std::vector<std::string> majors{"USD", "EUR", "GBP", "JPY",
                                               "AUD", "CAD", "CHF", "NZD"};
  std::vector<std::string> names;
  for (const auto& row : fxdemo::widget_events_at(days.first, days.second, demo_now, 1)) {
    if (std::find(majors.begin(), majors.end(), row.currency) != majors.end())
      names.push_back(row.event);
  }
  return names;
}

// A Wednesday outside the month of demo_today: its week is 8 to 14 February. A view that ignored
// the day it was given would show other dates.
const year_month_day chosen_day = 2026y / February / 11;

class WindowViews : public app_test::WindowTest {
 protected:
  // Keeps the base fixture's options and replaces just the clock. The expected rows are generated
  // at demo_now, so the window has to use the same moment or released figures would differ.
  fxdesk::WindowOptions window_options() const override {
    auto options = WindowTest::window_options();
    options.demo_clock = [] { return demo_now; };
    return options;
  }
};

TEST_F(WindowViews, ForexFactoryCalendarShowsTheDemoEventsOfEachPeriod) {
  auto& view = window().forex_calendar();
  // Each case pairs the days expected with the call that asks the view for them, so the view's own
  // reckoning of the period is checked against a separate one.
  const std::vector<std::pair<Period, std::function<void()>>> cases{
      {{"today",
        [](auto today) {
          return std::pair{today, today};
        }},
       [&] { view.show_day(0); }},
      {{"tomorrow",
        [](auto today) {
          return std::pair{plus_days(today, 1), plus_days(today, 1)};
        }},
       [&] { view.show_day(1); }},
      {{"yesterday",
        [](auto today) {
          return std::pair{plus_days(today, -1), plus_days(today, -1)};
        }},
       [&] { view.show_day(-1); }},
      {{"this week", [](auto today) { return week_of(today); }}, [&] { view.show_week(0); }},
      {{"next week", [](auto today) { return week_of(plus_days(today, 7)); }},
       [&] { view.show_week(1); }},
      {{"this month", [](auto today) { return month_of(today); }}, [&] { view.show_month(0); }},
      {{"next month",
        [](auto today) {
          // Goes to the first of the month before adding one: 31 January plus a month would give
          // 31 February, which is not a valid date. From 18 March this gives 1 to 30 April.
          return month_of(year_month_day{today.year() / today.month() / 1} + months{1});
        }},
       [&] { view.show_month(1); }},
      {{"week of a chosen day", [](auto) { return week_of(chosen_day); }},
       [&] { view.show_week_of(as_qdate(chosen_day)); }},
      {{"month of a chosen day", [](auto) { return month_of(chosen_day); }},
       [&] { view.show_month_of(as_qdate(chosen_day)); }},
  };
  for (const auto& [period, start] : cases) {
    SCOPED_TRACE(period.name);
    // Waits for the end of each query before the next case starts, because a view that is still
    // busy refuses a new one.
    run_and_wait(view, &fxdesk::ForexCalendarView::query_finished, start);
    const auto expected = calendar_rows(period.days(demo_today));
    // Two empty lists would compare equal, so a period without events would prove nothing.
    ASSERT_FALSE(expected.empty());
    std::vector<std::string> shown;
    // Read from the model and not through the filter, so the count in the status line can be
    // compared with the same rows.
    for (const auto& event : view.panel().model().events())
      shown.push_back(event.name + " | " + event.actual.text);
    EXPECT_EQ(shown, expected);
    EXPECT_THAT(view.panel().status_text().toStdString(),
                HasSubstr(std::to_string(expected.size()) + " rows in "));
  }
}

TEST_F(WindowViews, FxStreetCalendarShowsTheMajorCurrencyEventsOfEachPeriod) {
  auto& view = window().street_calendar();
  // The range runs over a month end: seven days, from 25 February to 3 March, with both ends
  // included.
  const year_month_day range_first = 2026y / February / 25;
  const year_month_day range_last = 2026y / March / 3;
  const std::vector<std::pair<Period, std::function<void()>>> cases{
      {{"today",
        [](auto today) {
          return std::pair{today, today};
        }},
       [&] { view.show_today(); }},
      {{"tomorrow",
        [](auto today) {
          return std::pair{plus_days(today, 1), plus_days(today, 1)};
        }},
       [&] { view.show_tomorrow(); }},
      {{"yesterday",
        [](auto today) {
          return std::pair{plus_days(today, -1), plus_days(today, -1)};
        }},
       [&] { view.show_yesterday(); }},
      {{"week", [](auto today) { return week_of(today); }}, [&] { view.show_week(); }},
      {{"month", [](auto today) { return month_of(today); }}, [&] { view.show_month(); }},
      {{"range",
        [&](auto) {
          // This period ignores today and uses the two dates above, so its lambda captures them by
          // reference; they outlive the table.
          return std::pair{range_first, range_last};
        }},
       [&] { view.show_range(as_qdate(range_first), as_qdate(range_last)); }},
  };
  for (const auto& [period, start] : cases) {
    SCOPED_TRACE(period.name);
    run_and_wait(view, &fxdesk::StreetCalendarView::query_finished, start);
    const auto expected = widget_names(period.days(demo_today));
    ASSERT_FALSE(expected.empty());
    // Names are compared in order, so a missing, extra or misplaced event fails the case.
    EXPECT_EQ(event_names(view.panel().model().events()), expected);
  }
}

TEST_F(WindowViews, FxStreetTimeZoneGoesIntoTheWidgetAddressAndTheStatusLine) {
  auto& view = window().street_calendar();
  // Set before the query starts, since the rows and the status line below belong to the query that
  // runs with it.
  view.set_time_zone(QStringLiteral("Tokyo Standard Time"));
  EXPECT_EQ(view.time_zone(), QStringLiteral("Tokyo Standard Time"));
  run_and_wait(view, &fxdesk::StreetCalendarView::query_finished, [&] { view.show_week(); });
  EXPECT_THAT(view.panel().status_text().toStdString(),
              HasSubstr("This week (Tokyo Standard Time)"));
  EXPECT_FALSE(view.panel().model().events().empty());
}

TEST_F(WindowViews, NewsShowsTheStoryListAndOpensAStoryWithItsLinks) {
  auto& view = window().news();
  run_and_wait(view, &fxdesk::NewsView::query_finished, [&] { view.show_stories(); });
  const auto& table = view.panel().model().table();
  EXPECT_THAT(table.columns(), ElementsAre("Title", "Link"));
  std::vector<std::string> titles;
  // The whole list is compared in order, so the view must show exactly these 40 stories.
  for (const auto& story : fxdemo::news_stories(40))
    titles.push_back(story.title);
  EXPECT_EQ(column_texts(table, "Title"), titles);

  // Copied out before the story is opened. The row is the one passed to open_story below, and at()
  // throws if the list has fewer than three rows.
  const std::string link = column_texts(table, "Link").at(2);
  // Opening a story ends with a signal of its own; waiting for query_finished here would wait for
  // the list instead.
  run_and_wait(view, &fxdesk::NewsView::details_finished, [&] { view.open_story(2); });
  // The articles are looked up by the story's link: the first gives the heading, and the links of
  // all of them are expected in order.
  const auto articles = fxdemo::news_item_articles(link);
  ASSERT_FALSE(articles.empty());
  EXPECT_EQ(view.details_title().trimmed().toStdString(), articles.front().heading);
  QStringList hrefs;
  for (const auto& article : articles)
    hrefs.push_back(QString::fromStdString(article.href));
  EXPECT_EQ(view.details_links(), hrefs);
}

TEST(NewsLinks, OnlyWebAddressesOpenAndRelativeOnesResolveAgainstTheSite) {
  // An address starting with a slash is completed with the site's own, and spaces around an
  // address are cut off. A scheme other than http or https gives an empty result, which the
  // expected empty text stands for.
  const std::vector<std::pair<const char*, const char*>> cases{
      {"/news/1234-rates", "https://www.forexfactory.com/news/1234-rates"},
      {"https://example.com/story", "https://example.com/story"},
      {"  http://example.com/a  ", "http://example.com/a"},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"mailto:desk@example.com", ""},
  };
  for (const auto& [link, expected] : cases) {
    SCOPED_TRACE(link);
    EXPECT_EQ(fxdesk::NewsView::openable_link(QString::fromUtf8(link)).toString().toStdString(),
              expected);
  }
}

TEST_F(WindowViews, AnotherAreaRunsWhileOneQueryIsPending) {
  // Holds each demo answer back for a second, so the first query is still pending while the next
  // calls are made.
  window().data_source().demo_service()->set_delay(1000ms);
  // Both spies exist before a query starts, so no signal can come before the counting.
  QSignalSpy calendar_done(&window().forex_calendar(), &fxdesk::ForexCalendarView::query_finished);
  QSignalSpy street_done(&window().street_calendar(), &fxdesk::StreetCalendarView::query_finished);
  window().forex_calendar().show_month(0);
  ASSERT_TRUE(window().forex_calendar().panel().busy());
  window().forex_calendar().show_week(0);  // refused: that client is busy
  // The other calendar accepts its query although the first is still pending: being busy belongs
  // to one area and not to the window.
  window().street_calendar().show_week();
  EXPECT_TRUE(window().street_calendar().panel().busy());
  ASSERT_TRUE(fxdesk::wait_until(
      [&] { return calendar_done.count() > 0 && street_done.count() > 0; }, app_test::query_limit));
  // The status line still names the month, so the refused call for the week did not replace the
  // query that was running.
  EXPECT_THAT(window().forex_calendar().panel().status_text().toStdString(),
              HasSubstr("This month"));
  // The condition never holds, so this waits the full 300 ms before the signals are counted again.
  fxdesk::wait_until([] { return false; }, 300ms);
  EXPECT_EQ(calendar_done.count(), 1) << "the refused query must not run";
}

}  // namespace
