// The demo calendar in both shapes the site has (rendered, and as a plain fetch receives it)
// reads back as the same events: revisions and detail addresses come from the embedded state
// on the page as sent; the records are the same too; the demo service sends either shape.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "brellin/calendar_events.hpp"
#include "demo_test_support.hpp"
#include "fxdemo/demo_service.hpp"
#include "kelo/calendar_events.hpp"
#include "kelo/kelo.hpp"

namespace {

using namespace demotest;

TEST(LiveShapes, AsSentReadsBackAsRenderedWithRevisionsAndDetailAddresses) {
  const auto events =
      fxdemo::calendar_events(2026y / February / 26, 2026y / March / 10, 2, demo_today);
  const std::string sent = fxdemo::render_calendar_page(events, fxdemo::PageShape::as_sent);
  const auto from_sent = kelo::read_calendar_events(sent, demo_today);
  const auto from_rendered =
      kelo::read_calendar_events(fxdemo::render_calendar_page(events), demo_today);
  ASSERT_EQ(from_sent.size(), events.size());
  ASSERT_EQ(from_rendered.size(), events.size());
  int revisions = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    fxcore::CalendarEvent expected = from_rendered[i];
    expected.detail_url = from_sent[i].detail_url;
    EXPECT_EQ(from_sent[i], expected);
    EXPECT_EQ(from_sent[i].previous_revised_from, events[i].revised_from);
    EXPECT_THAT(from_sent[i].detail_url,
                testing::MatchesRegex("https://www\\.forexfactory\\.com/calendar\\?day=[a-z]{3}"
                                      "[0-9]+\\.2026#detail=" +
                                      std::to_string(events[i].id)));
    revisions += events[i].revised_from.empty() ? 0 : 1;
  }
  EXPECT_GT(revisions, 3);

  // The records: the calendar table behind the sidebar's calendar, with the same rows.
  const kelo::ForexFactory client("key");
  testing::internal::CaptureStdout();
  const kelo::Records sent_records = client.parse_soup_data(sent);
  const kelo::Records rendered_records =
      client.parse_soup_data(fxdemo::render_calendar_page(events));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Warning: Less than 2 sections found. Looking for table directly.\n");
  EXPECT_EQ(sent_records, rendered_records);
}

TEST(LiveShapes, TheServiceSendsTheShapeItIsAskedFor) {
  fxdemo::DemoServiceOptions options;
  options.today = demo_today;
  options.calendar_shapes = fxdemo::CalendarShapes::by_day;
  fxdemo::DemoService service(options);
  kelo::ForexFactory client("key");
  client.set_service_endpoint(service.endpoint());
  testing::internal::CaptureStdout();
  // The week of 5 March 2026 starts on Sunday the 1st (odd: as sent), that of the 12th on the
  // 8th (even: rendered); the detail addresses tell the shapes apart.
  const auto as_sent = client.get_specific_week_events(3, 5, 2026);
  const auto rendered = client.get_specific_week_events(3, 12, 2026);
  (void)testing::internal::GetCapturedStdout();
  ASSERT_FALSE(as_sent.empty());
  ASSERT_FALSE(rendered.empty());
  for (const auto& event : as_sent)
    EXPECT_THAT(event.detail_url, testing::HasSubstr("/calendar?day="));
  for (const auto& event : rendered)
    EXPECT_THAT(event.detail_url, testing::HasSubstr("/calendar?week=mar12.2026#detail="));
}

// The widget's day view has the volatility column: each release's impact reads back from it.
TEST(LiveShapes, WidgetVolatilityGivesEachReleasesImpact) {
  const auto rows = fxdemo::widget_events(demo_today, demo_today, 1, demo_today);
  const std::string page = fxdemo::render_widget_page(demo_today, demo_today, rows, true);
  std::vector<std::string> currencies;
  currencies.reserve(rows.size());
  for (const auto& row : rows)
    currencies.push_back(row.currency);
  const auto events = brellin::read_calendar_events(page, currencies, demo_today);
  ASSERT_EQ(events.size(), rows.size());
  std::set<fxcore::Impact> seen;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const fxcore::Impact expected = rows[i].impact == fxdemo::Impact::non_economic
                                        ? fxcore::Impact::low
                                        : fxdemo::core_impact(rows[i].impact);
    EXPECT_EQ(events[i].impact, expected) << rows[i].event;
    seen.insert(events[i].impact);
  }
  EXPECT_GE(seen.size(), 2u);
}

// The widget client's rich queries keep the all-day and tentative rows the row queries make
// midnight, and agree with them on every other row.
TEST_F(DemoServiceTest, WidgetRichQueriesKeepUntimedRows) {
  const brellin::Brellin client = widget_client();
  testing::internal::CaptureStdout();
  const auto rich = client.range_events("20260301", "20260331");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  testing::internal::CaptureStdout();
  const auto rows = brellin::to_calendar_events(client.range("20260301", "20260331"));
  (void)testing::internal::GetCapturedStdout();  // "Tentative" rows: unreadable to the rows
  ASSERT_EQ(rich.size(), rows.size());
  ASSERT_GT(rich.size(), 500u);
  std::map<fxcore::Timing, int> timings;
  for (std::size_t i = 0; i < rich.size(); ++i) {
    SCOPED_TRACE(rich[i].name + " " + rich[i].time_text);
    ++timings[fxcore::timing(rich[i])];
    EXPECT_TRUE(rich[i].date);
    if (fxcore::timing(rich[i]) == fxcore::Timing::clock)
      EXPECT_EQ(rich[i], rows[i]);
    else  // made midnight, or no date at all
      EXPECT_TRUE(!rows[i].date || rows[i].time_of_day == std::chrono::minutes(0));
  }
  EXPECT_GT(timings[fxcore::Timing::all_day], 0);
  EXPECT_GT(timings[fxcore::Timing::tentative], 0);
  EXPECT_EQ(client.week_events().size(), client.week().size());
}

}  // namespace
