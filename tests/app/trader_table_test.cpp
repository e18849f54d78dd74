// The calendars as a trader reads them: impact marker and filter, figures as the page writes
// them (blank when empty), better/worse colours with words, the next event highlighted with a
// countdown, times converted from the page zone into the display zone, and the FX Street zone
// names the display zone maps to.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableView>
#include <QTimeZone>

#include <chrono>
#include <string>
#include <vector>

#include "display_zones.hpp"
#include "event_look.hpp"
#include "event_table_model.hpp"
#include "events_panel.hpp"
#include "record_filter_proxy.hpp"
#include "street_calendar_view.hpp"
#include "theme.hpp"
#include "window_fixture.hpp"

namespace {

using namespace std::chrono;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Column = fxdesk::EventTableModel::Column;

// The text and the value are set apart and neither is worked out from the other, so a caller keeps
// them in step, as in figure("0.4%", 0.4). The mark defaults to none, which leaves the cell
// without a colour of its own.
fxcore::Figure figure(std::string text, std::optional<double> value = std::nullopt,
                      fxcore::Outcome mark = fxcore::Outcome::none) {
  fxcore::Figure made;
  made.text = std::move(text);
  made.value = value;
  made.mark = mark;
  return made;
}

// An event with no time gets the text "All Day" and one with a time gets an empty text, so just
// one of the two is filled. The three figures stay as constructed, and the tables show those as
// blank cells.
fxcore::CalendarEvent event(std::string name, fxcore::Impact impact, year_month_day date,
                            std::optional<minutes> time, std::string currency = "USD") {
  fxcore::CalendarEvent made;
  made.name = std::move(name);
  made.impact = impact;
  made.date = date;
  made.time_of_day = time;
  made.time_text = time ? "" : "All Day";
  made.currency = std::move(currency);
  return made;
}

// The parameter hides the chrono type of the same name, hence the full std::chrono::day. The month
// and day go through unsigned because their chrono constructors take that type.
year_month_day as_date(QDate day) {
  return year{day.year()} / month{static_cast<unsigned>(day.month())} /
         std::chrono::day{static_cast<unsigned>(day.day())};
}

// A week around a fixed day, written in New York time and shown in New York time unless a
// test chooses otherwise.
class TraderTable : public ::testing::Test {
 protected:
  // The panel already exists when this body runs, since members are built first. With both zones
  // equal no time is shifted: 08:30 on the page reads 08:30 in the table.
  TraderTable() {
    zones_.set_page_zone(QTimeZone("America/New_York"));
    zones_.set_display_zone(QTimeZone("America/New_York"));
  }

  // Tests address these events by row: 0 is CPI, 1 the claims, 4 the retail sales of the next day.
  // Adding or reordering events changes those numbers and the lists the tests expect. The gaps
  // matter too: the claims have no previous figure and the retail sales no actual one.
  fxcore::CalendarEvents week() const {
    const year_month_day day = 2026y / March / 18;
    auto cpi = event("CPI m/m", fxcore::Impact::high, day, 8h + 30min);
    cpi.actual = figure("0.4%", 0.4, fxcore::Outcome::better);
    cpi.forecast = figure("0.3%", 0.3);
    cpi.previous = figure("0.2%", 0.2);
    auto claims = event("Unemployment Claims", fxcore::Impact::medium, day, 8h + 30min);
    // 231 is above the forecast of 225 and still marked worse, while CPI's 0.4 above 0.3 is marked
    // better. The colour therefore has to follow the mark and not a comparison of the two values.
    claims.actual = figure("231K", 231, fxcore::Outcome::worse);
    claims.forecast = figure("225K", 225);
    auto speech = event("ECB President Speaks", fxcore::Impact::low, day, 10h, "EUR");
    auto holiday = event("Bank Holiday", fxcore::Impact::non_economic, day, std::nullopt, "JPY");
    auto retail = event("Retail Sales m/m", fxcore::Impact::high, 2026y / March / 19, 8h + 30min);
    retail.forecast = figure("0.6%", 0.6);
    retail.previous = figure("-0.9%", -0.9);
    return {cpi, claims, speech, holiday, retail};
  }

  // Reads through the proxy, so the result holds the rows left by the filters, in the order of the
  // current sort. Row numbers here match those of the model only while neither is applied.
  std::vector<std::string> shown(int column) {
    std::vector<std::string> texts;
    auto& proxy = panel_.proxy();
    for (int row = 0; row < proxy.rowCount(); ++row)
      texts.push_back(proxy.index(row, column).data().toString().toStdString());
    return texts;
  }

  // Hands the events to the panel as a finished outcome, so no query runs and the rows are in the
  // model when this returns.
  void show(fxcore::CalendarEvents events) {
    panel_.show_outcome({QStringLiteral("This week"), std::move(events), {}, {}, {}});
  }

  // Declared before the panel because the panel is constructed from it; members are built in this
  // order and destroyed in reverse.
  fxdesk::DisplayZones zones_;
  fxdesk::EventsPanel panel_{fxcore::EventSource::forex_factory, zones_};
};

TEST_F(TraderTable, HumanHeadersAndFiguresAsThePageWritesThemBlankWhenEmpty) {
  show(week());
  auto& model = panel_.model();
  std::vector<std::string> headers;
  for (int column = 0; column < model.columnCount(); ++column)
    headers.push_back(
        model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
  // The Time header carries the display zone's name, so it changes with the zone, while the other
  // seven are fixed words for this source.
  EXPECT_THAT(headers, ElementsAre("Date", "Time (America/New_York)", "Currency", "Impact", "Event",
                                   "Actual", "Forecast", "Previous"));
  EXPECT_THAT(shown(Column::actual), ElementsAre("0.4%", "231K", "", "", ""));
  EXPECT_THAT(shown(Column::forecast), ElementsAre("0.3%", "225K", "", "", "0.6%"));
  EXPECT_THAT(shown(Column::previous), ElementsAre("0.2%", "", "", "", "-0.9%"));
  // The holiday has no time of day, so its own text stands in the column.
  EXPECT_THAT(shown(Column::time), ElementsAre("08:30", "08:30", "10:00", "All Day", "08:30"));
  // The non_economic level is shown under the word "Holiday".
  EXPECT_THAT(shown(Column::impact), ElementsAre("High", "Medium", "Low", "Holiday", "High"));

  // The same column has another header for this source, so the header depends on the source given
  // to the panel.
  fxdesk::EventsPanel street(fxcore::EventSource::fx_street, zones_);
  EXPECT_EQ(street.model().headerData(Column::forecast, Qt::Horizontal, Qt::DisplayRole),
            QStringLiteral("Consensus"));
}

TEST_F(TraderTable, ActualIsColouredByTheMarkWithTheWordInItsTooltip) {
  show(week());
  panel_.set_theme(fxdesk::Theme::light());
  // The expected colours come from the same theme the panel was just given; with different themes
  // the comparisons below would not hold.
  const auto look = fxdesk::EventLook::of(fxdesk::Theme::light());
  auto& model = panel_.model();
  EXPECT_EQ(model.index(0, Column::actual).data(Qt::ForegroundRole).value<QColor>(), look.better);
  EXPECT_EQ(model.index(0, Column::actual).data(Qt::ToolTipRole),
            QStringLiteral("Better than expected"));
  EXPECT_EQ(model.index(1, Column::actual).data(Qt::ForegroundRole).value<QColor>(), look.worse);
  EXPECT_EQ(model.index(1, Column::actual).data(Qt::ToolTipRole),
            QStringLiteral("Worse than expected"));
  // Without an actual figure there is no mark, and the model answers with an invalid value so that
  // the view keeps its ordinary text colour.
  EXPECT_FALSE(model.index(4, Column::actual).data(Qt::ForegroundRole).isValid());
  // The checks above would also pass if the theme used one colour for both marks.
  EXPECT_NE(look.better, look.worse);
  // The impact column has a marker for every known level.
  EXPECT_FALSE(model.index(0, Column::impact).data(Qt::DecorationRole).value<QIcon>().isNull());
}

TEST_F(TraderTable, ImpactFilterKeepsMediumAndUpOrHighOnlyAndSortsByLevel) {
  show(week());
  auto& impact = panel_.impact_box();
  // The holiday ranks below low, so it goes as soon as a minimum level is chosen. Each choice
  // leaves the remaining rows in their first order.
  const std::vector<std::pair<QString, std::vector<std::string>>> cases{
      {QStringLiteral("All impacts"),
       {"CPI m/m", "Unemployment Claims", "ECB President Speaks", "Bank Holiday",
        "Retail Sales m/m"}},
      {QStringLiteral("Medium and up"), {"CPI m/m", "Unemployment Claims", "Retail Sales m/m"}},
      {QStringLiteral("High only"), {"CPI m/m", "Retail Sales m/m"}},
  };
  for (const auto& [choice, names] : cases) {
    SCOPED_TRACE(choice.toStdString());
    impact.setCurrentText(choice);
    EXPECT_EQ(shown(Column::event_name), names);
  }
  // With the currency filter too.
  impact.setCurrentText(QStringLiteral("Medium and up"));
  panel_.currency_box().setCurrentText(QStringLiteral("EUR"));
  // The one EUR event is the speech, which is of low impact. It passes the currency filter but not
  // the impact filter, and a row has to pass both.
  EXPECT_TRUE(shown(Column::event_name).empty());
  // Index 0 lifts the filter in both boxes; the sort check below expects all five rows back.
  panel_.currency_box().setCurrentIndex(0);
  impact.setCurrentIndex(0);
  // Sorting goes by level and not by the word shown. By text, descending order would start with
  // Medium, Low, Holiday.
  panel_.table_view().sortByColumn(Column::impact, Qt::DescendingOrder);
  EXPECT_THAT(shown(Column::impact), ElementsAre("High", "High", "Medium", "Low", "Holiday"));
}

TEST_F(TraderTable, NextUnreleasedEventIsHighlightedWithACountdown) {
  // A fixed clock on a whole minute, as the page's clock times are, so that the day and hour the
  // tests run at change nothing.
  const QDateTime now(QDate(2026, 3, 18), QTime(8, 0), zones_.display_zone());
  // Set before the rows are shown, because showing them already picks the next event by this
  // clock.
  panel_.set_clock([now] { return now; });
  // Turns an offset from the fixed clock into the page's date and minute of the day. Going through
  // the date and time together carries it over midnight: 20 hours after 08:00 on the 18th is 04:00
  // on the 19th.
  const auto at = [&](qint64 seconds_from_now) {
    const QDateTime when = now.addSecs(seconds_from_now);
    return std::pair{as_date(when.date()), minutes(when.time().msecsSinceStartOfDay() / 60'000)};
  };
  auto released = event("Released", fxcore::Impact::high, at(-3600).first, at(-3600).second);
  released.actual = figure("1.0%", 1.0);
  const auto tomorrow =
      event("Tomorrow", fxcore::Impact::high, at(20 * 3600).first, at(20 * 3600).second);
  const auto soon = event("Soon", fxcore::Impact::low, at(12 * 60).first, at(12 * 60).second);
  // At 07:59 this event is past and has no actual figure yet. It must not be taken as the next one
  // just because it is unreleased.
  auto unreleased_past = event("Late", fxcore::Impact::low, at(-60).first, at(-60).second);
  // The order is not by time: row 1 is ahead by 20 hours and row 2 by 12 minutes, so taking the
  // first future row would pick the wrong one.
  show({released, tomorrow, soon, unreleased_past});

  // Showing the rows already finds the next event by the panel's clock.
  ASSERT_EQ(panel_.model().highlighted(), 2);
  EXPECT_THAT(panel_.next_event_text().toStdString(), HasSubstr("USD Soon in 12 min"));
  const auto look = fxdesk::EventLook::of(fxdesk::Theme::light());
  // The highlight wins over the colour for today's rows, since row 2 is also today.
  EXPECT_EQ(panel_.model().index(2, 0).data(Qt::BackgroundRole).value<QColor>(), look.next);
  EXPECT_NE(panel_.model().index(1, 0).data(Qt::BackgroundRole).value<QColor>(), look.next);
  // Today's rows are set apart from the rest.
  EXPECT_TRUE(panel_.model().is_today(2));
  EXPECT_FALSE(panel_.model().is_today(1));
  // Column 4 is the event name. Row 0 is out since 07:00, so it has just the colour for today, and
  // row 1 on the 19th has no background at all.
  EXPECT_EQ(panel_.model().index(0, 4).data(Qt::BackgroundRole).value<QColor>(), look.today);
  EXPECT_FALSE(panel_.model().index(1, 4).data(Qt::BackgroundRole).isValid());

  // Once it is out, the next one takes its place; with none ahead there is no highlight.
  panel_.update_next_event(now.addSecs(13 * 60));
  // At 08:13 the 08:12 event is past, and from then until 04:00 the next day is 19 h 47 min.
  EXPECT_EQ(panel_.model().highlighted(), 1);
  EXPECT_THAT(panel_.next_event_text().toStdString(), HasSubstr("USD Tomorrow in 19 h 47 min"));
  panel_.update_next_event(now.addDays(1));
  // A day later it is 08:00 on the 19th, after the last event at 04:00, so both the highlight and
  // the text are empty.
  EXPECT_FALSE(panel_.model().highlighted());
  EXPECT_TRUE(panel_.next_event_text().isEmpty());
}

TEST(Countdown, SaysHowLongUntilTheRelease) {
  const QDateTime now(QDate(2026, 3, 18), QTime(8, 0), QTimeZone::utc());
  // Minutes are rounded up, so one second over 12 minutes already reads 13. Beside hours the
  // minutes have two digits, as in 05.
  const std::vector<std::pair<qint64, const char*>> cases{{0, "in 0 s"},
                                                          {45, "in 45 s"},
                                                          {12 * 60, "in 12 min"},
                                                          {12 * 60 + 1, "in 13 min"},
                                                          {3 * 3600 + 5 * 60, "in 3 h 05 min"},
                                                          {3 * 86400, "in 3 days"}};
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(fxdesk::countdown_text(now, now.addSecs(seconds)).toStdString(), text);
}

TEST_F(TraderTable, PageTimesAreShownInTheDisplayZoneWithTheDayMovingAlong) {
  // 18 March 2026: New York already on summer time (UTC-4), London not yet (UTC+0).
  auto cpi = event("CPI m/m", fxcore::Impact::high, 2026y / March / 18, 8h + 30min);
  auto late = event("Fed Chair Speaks", fxcore::Impact::high, 2026y / March / 18, 22h);
  show({cpi, late});
  // Changed after the rows were shown: the header and cells have to follow without showing the
  // events again.
  zones_.set_display_zone(QTimeZone("Europe/London"));
  EXPECT_EQ(panel_.model().headerData(Column::time, Qt::Horizontal, Qt::DisplayRole),
            QStringLiteral("Time (Europe/London)"));
  // London is four hours ahead of New York on this day, so 22:00 becomes 02:00 and its date moves
  // to Thursday.
  EXPECT_THAT(shown(Column::time), ElementsAre("12:30", "02:00"));
  EXPECT_THAT(shown(Column::date), ElementsAre("Wed 18 Mar", "Thu 19 Mar"));

  zones_.set_display_zone(QTimeZone("Asia/Tokyo"));
  // Tokyo is nine hours ahead of UTC, so 12:30 UTC reads 21:30 and 02:00 UTC reads 11:00.
  EXPECT_THAT(shown(Column::time), ElementsAre("21:30", "11:00"));

  // FX Street rows come in the widget's zone and are shown in the display zone too.
  fxdesk::EventsPanel street(fxcore::EventSource::fx_street, zones_);
  street.set_results_zone(QTimeZone("Europe/London"));
  street.show_outcome({QStringLiteral("Today"), {cpi}, {}, {}, {}});
  // 08:30 in London is 17:30 in Tokyo. Had the page zone, New York, been used for these rows, the
  // cell would read 21:30.
  EXPECT_EQ(street.model().index(0, Column::time).data().toString(), QStringLiteral("17:30"));
}

TEST(DisplayZoneForTheWidget, MapsToTheWidgetsOwnZoneNames) {
  const std::vector<std::pair<const char*, const char*>> cases{
      {"Europe/London", "GMT Standard Time"},
      {"Asia/Tokyo", "Tokyo Standard Time"},
      {"America/New_York", "Eastern Standard Time"},
      {"UTC", "UTC"},
      {"Asia/Kathmandu", "UTC"},  // +5:45: no widget zone has that offset
  };
  for (const auto& [iana, widget] : cases) {
    SCOPED_TRACE(iana);
    // A new object for each case, so that no zone is left over from the one before.
    fxdesk::DisplayZones zones;
    zones.set_display_zone(QTimeZone(iana));
    // The names to choose from are passed in, and "UTC" is the answer when none of them fits.
    EXPECT_EQ(zones.widget_zone_name(fxdesk::StreetCalendarView::time_zones).toStdString(), widget);
  }
}

}  // namespace
