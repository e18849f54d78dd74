// The strip above the tabs: the market sessions open at a given moment, and the next releases
// of the calendar shown, following its filters, in the display zone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTimeZone>

#include "display_zones.hpp"
#include "events_panel.hpp"
#include "forex_calendar_view.hpp"
#include "glance_strip.hpp"
#include "main_window.hpp"
#include "market_sessions.hpp"
#include "window_fixture.hpp"

namespace {

using ::testing::ElementsAre;
using namespace std::chrono;

// Everything here is computed for a stated moment, so the results do not depend on when the tests
// run. Sessions are worked out from a UTC time and each city's local hours, while releases are
// entered in New York time, read in the page zone and shown in the display zone. The strip takes
// its releases from the calendar panel, so changing a filter there changes the strip without
// another query.
QStringList open_at(const char* utc) {
  QStringList open;
  for (const auto& session :
       fxdesk::market_sessions(QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate)))
    if (session.open)
      open << session.name;
  return open;
}

TEST(MarketSessions, OpenInTheirCitysHoursOnWorkingDays) {
  // At 13:30 UTC in winter it is 13:30 in London and 8:30 in New York, while Tokyo is at 22:30.
  EXPECT_THAT(open_at("2026-12-16T13:30:00Z"), ElementsAre("London", "New York"));
  // This is already Thursday 10:00 in Sydney but only 8:00 in Tokyo, so the working day is judged
  // by the city's own date.
  EXPECT_THAT(open_at("2026-12-16T23:00:00Z"), ElementsAre("Sydney")) << "Thursday in Sydney";
  EXPECT_THAT(open_at("2026-12-17T01:00:00Z"), ElementsAre("Sydney", "Tokyo"));
  EXPECT_THAT(open_at("2026-12-19T12:00:00Z"), ElementsAre()) << "Saturday";
  // London on summer time opens an hour earlier in UTC.
  EXPECT_THAT(open_at("2026-07-15T07:30:00Z"), ElementsAre("Tokyo", "London"));
  // The same UTC time is 8:30 in London in July but 7:30 in December, before the opening.
  EXPECT_THAT(open_at("2026-12-16T07:30:00Z"), ElementsAre("Tokyo"));
}

// The time counts from midnight in New York on a fixed date. Currency and name together form the
// id, so they must differ within one list.
fxcore::CalendarEvent release(const char* currency, const char* name, minutes new_york_time,
                              fxcore::Impact impact, const char* actual = "") {
  fxcore::CalendarEvent event;
  event.source = fxcore::EventSource::forex_factory;
  event.id = std::string(currency) + name;
  event.date = 2026y / December / 16;
  event.time_of_day = new_york_time;
  event.currency = currency;
  event.name = name;
  event.impact = impact;
  event.actual.text = actual;
  return event;
}

using GlanceStrip = app_test::WindowTest;

TEST_F(GlanceStrip, NamesTheNextReleasesThatPassTheFiltersInTheDisplayZone) {
  window().zones().set_page_zone(QTimeZone("America/New_York"));
  window().zones().set_display_zone(QTimeZone("Europe/London"));
  // 12:00 in London is 7:00 in New York.
  const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-16T12:00:00Z"), Qt::ISODate);
  auto& panel = window().forex_calendar().panel();
  // Panel and strip each have a clock, and both are fixed to the same moment so that the
  // countdowns agree.
  panel.set_clock([now] { return now; });
  auto& strip = window().glance();
  strip.set_clock([now] { return now; });
  // The list is not in time order. Housing Starts at 6:00 and Claims at 6:30 lie before the
  // current 7:00 in New York, so both drop out and the rest must be sorted.
  panel.show_outcome({QStringLiteral("This week"),
                      {release("USD", "Housing Starts", 6h, fxcore::Impact::medium),
                       release("USD", "Claims", 6h + 30min, fxcore::Impact::high, "220K"),
                       release("JPY", "Trade Balance", 18h + 50min, fxcore::Impact::high),
                       release("EUR", "ECB Speaks", 10h, fxcore::Impact::medium),
                       release("USD", "CPI m/m", 8h + 30min, fxcore::Impact::high)},
                      {},
                      {},
                      {}});
  // London is five hours ahead: 8:30 becomes 13:30, which is 1 h 30 min after 12:00, and 18:50
  // becomes 23:50.
  EXPECT_THAT(strip.next_releases(),
              ElementsAre("USD CPI m/m 13:30 in 1 h 30 min", "EUR ECB Speaks 15:00 in 3 h 00 min",
                          "JPY Trade Balance 23:50 in 11 h 50 min"));
  EXPECT_THAT(strip.clock_text().toStdString(), ::testing::StartsWith("Wed 12:00 GMT"));
  EXPECT_THAT(strip.open_sessions(), ElementsAre("London"));

  panel.impact_box().setCurrentIndex(2);  // High only
  EXPECT_THAT(strip.next_releases(), ElementsAre("USD CPI m/m 13:30 in 1 h 30 min",
                                                 "JPY Trade Balance 23:50 in 11 h 50 min"));
  // The filters combine: the impact choice still holds, so only the JPY release of high impact is
  // left.
  panel.currency_box().setCurrentText(QStringLiteral("JPY"));
  EXPECT_THAT(strip.next_releases(), ElementsAre("JPY Trade Balance 23:50 in 11 h 50 min"));
  // The table's own countdown follows the filters too.
  panel.update_next_event(now);
  EXPECT_EQ(panel.next_event_text().toStdString(), "Next: JPY Trade Balance in 11 h 50 min");
}

}  // namespace
