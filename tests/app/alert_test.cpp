// Alerts on a clock the test moves by hand: once, on time, never twice, never for events past
// when the window opened; shown on the in-window banner where the desktop has no tray.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTimeZone>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "alert_banner.hpp"
#include "alert_center.hpp"
#include "alert_engine.hpp"
#include "alert_history_panel.hpp"
#include "alert_settings.hpp"
#include "display_zones.hpp"
#include "main_window.hpp"
#include "release_tracking.hpp"
#include "window_fixture.hpp"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using fxdesk::Alert;
using fxdesk::AlertEngine;
using fxdesk::AlertKind;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// 13:30 UTC on 16 December 2026, the release time of the test's events.
constexpr sys_seconds release_time = sys_days{2026y / December / 16} + 13h + 30min;

// The unit is set only along with a value: "0.3%" with 0.3 gets "%", while "n/a" without a value
// keeps its text and has no unit.
fxcore::Figure figure(std::string text, std::optional<double> value = {},
                      fxcore::Outcome mark = fxcore::Outcome::none) {
  fxcore::Figure result;
  result.text = std::move(text);
  result.value = value;
  if (value)
    result.unit = result.text.ends_with('%') ? "%" : "";
  result.mark = mark;
  return result;
}

// The id is built from the release instant, so two calls with the same time give the same event to
// the engine and different times give different ones. The instant is split in UTC: 13:30 becomes
// the day plus 810 minutes. `time_text` stays "8:30am" whatever `at` is, and the alert texts quote
// it.
fxcore::CalendarEvent cpi(sys_seconds at = release_time) {
  fxcore::CalendarEvent event;
  event.id = "cpi-" + std::to_string(at.time_since_epoch().count());
  event.date = year_month_day{floor<days>(at)};
  event.time_of_day = duration_cast<minutes>(at - floor<days>(at));
  event.time_text = "8:30am";
  event.currency = "USD";
  event.name = "CPI m/m";
  event.impact = fxcore::Impact::high;
  event.forecast = figure("0.3%", 0.3);
  event.previous = figure("0.2%", 0.2);
  return event;
}

// The test's events carry their release instant as date and time of day in UTC.
std::optional<sys_seconds> release_of(const fxcore::CalendarEvent& event) {
  // An event without a day or a time has no release instant, and the engine has to cope with that.
  if (!event.date || !event.time_of_day)
    return std::nullopt;
  return sys_days{*event.date} + duration_cast<seconds>(*event.time_of_day);
}

std::vector<std::string> titles(const std::vector<Alert>& alerts) {
  std::vector<std::string> result;
  result.reserve(alerts.size());
  for (const Alert& alert : alerts)
    result.push_back(alert.title);
  return result;
}

// The engine reads `now` through the clock, so a test moves time by assigning to it. `clock` has
// to be declared before `engine`, which is built from it. The engine starts at 13:00 UTC, half an
// hour ahead of the release, and that start decides which events count as past.
class AlertEngineTest : public ::testing::Test {
 protected:
  sys_seconds now = release_time - 30min;
  AlertEngine::Clock clock = [this] { return now; };
  AlertEngine engine{clock, release_of};
};

TEST_F(AlertEngineTest, WarnsOnceBeforeTheReleaseAndOnceWhenTheActualIsOut) {
  engine.watch(std::vector{cpi()});
  // With 10 min 1 s left nothing is due; at exactly 10 min the warning comes. So the default lead
  // is ten minutes, with the boundary included.
  now = release_time - 10min - 1s;
  EXPECT_TRUE(engine.poll().empty()) << "too early";
  now = release_time - 10min;
  const auto before = engine.poll();
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0].kind, AlertKind::upcoming);
  EXPECT_EQ(before[0].title, "USD CPI m/m in 10 min");
  EXPECT_EQ(before[0].text, "High impact at 8:30am. Forecast 0.3%, previous 0.2%.");
  now = release_time - 5min;
  engine.watch(std::vector{cpi()});  // a refresh shows the event again
  EXPECT_TRUE(engine.poll().empty()) << "no alert twice";

  now = release_time + 20s;
  // The same id as the event already warned about. The earlier warning must not swallow this
  // alert, so the engine has to remember the two kinds separately.
  auto released = cpi();
  released.actual = figure("0.4%", 0.4, fxcore::Outcome::better);
  engine.watch(std::vector{released});
  const auto out = engine.poll();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, AlertKind::released);
  EXPECT_EQ(out[0].title, "USD CPI m/m: 0.4%");
  EXPECT_EQ(out[0].text, "Actual 0.4% against forecast 0.3%: better than expected.");
  // Seeing the same figure again, as after another refresh, must stay quiet too.
  engine.watch(std::vector{released});
  EXPECT_TRUE(engine.poll().empty());
}

TEST_F(AlertEngineTest, ComparesTheNumbersWhereThePageGivesNoVerdict) {
  struct Case {
    fxcore::Figure actual;
    const char* text;
  };
  // Without a mark the numbers decide: 0.2 is under 0.3, and 0.3 equals it. The third case has 0.5
  // above the forecast but is marked worse, so the mark wins over the comparison. "n/a" has no
  // number and gets no verdict.
  const Case cases[] = {
      {figure("0.2%", 0.2), "Actual 0.2% against forecast 0.3%: below forecast."},
      {figure("0.3%", 0.3), "Actual 0.3% against forecast 0.3%: as forecast."},
      {figure("0.5%", 0.5, fxcore::Outcome::worse),
       "Actual 0.5% against forecast 0.3%: worse than expected."},
      {figure("n/a"), "Actual n/a against forecast 0.3%."},
  };
  now = release_time + 1min;
  int minute = 0;
  for (const Case& c : cases) {
    // Each case gets its own minute and so its own id; with one shared id they would be a single
    // event. The four watch() calls add up, since one poll must return all four alerts.
    auto event = cpi(release_time + minutes{++minute});
    event.actual = c.actual;
    engine.watch(std::vector{event});
  }
  now = release_time + 1h;
  std::vector<std::string> texts;
  for (const Alert& alert : engine.poll())
    texts.push_back(alert.text);
  // The order among alerts due in the same poll is left open.
  EXPECT_THAT(texts, ::testing::UnorderedElementsAre(cases[0].text, cases[1].text, cases[2].text,
                                                     cases[3].text));
}

TEST_F(AlertEngineTest, StaysQuietForEventsOutsideTheRuleOrPastAtOpening) {
  fxdesk::AlertRule rule;
  // The impact threshold keeps its default, which leaves the medium event out; the yen event falls
  // to the currency list.
  rule.currencies = {"USD", "EUR"};
  engine.set_rule(rule);
  auto medium = cpi(release_time + 1min);
  medium.impact = fxcore::Impact::medium;
  auto yen = cpi(release_time + 2min);
  yen.currency = "JPY";
  // Its release at 12:30 lies before the engine's start at 13:00, so even with an actual figure it
  // is old news.
  auto past = cpi(release_time - 1h);  // released before the window opened
  past.actual = figure("0.1%", 0.1);
  auto untimed = cpi();
  untimed.time_of_day.reset();
  untimed.id = "all-day";
  engine.watch(std::vector{medium, yen, past, untimed});
  // At 13:25 the medium event is 6 minutes away and the yen event 7, both inside the warning time,
  // so the silence comes from the rule and not from the clock.
  for (const auto at : {release_time - 5min, release_time + 5min, release_time + 2h}) {
    now = at;
    EXPECT_TRUE(engine.poll().empty());
  }

  // Lowering the threshold makes the same event count when it is watched again. It is due at 13:31
  // and the clock says 13:25, hence "in 6 min".
  rule.lowest_impact = fxcore::Impact::medium;
  engine.set_rule(rule);
  now = release_time - 5min;
  engine.watch(std::vector{medium});
  EXPECT_THAT(titles(engine.poll()), ElementsAre("USD CPI m/m in 6 min"));

  rule.enabled = false;
  engine.set_rule(rule);
  // High impact, a listed currency and 8 minutes ahead: it would be alerted if the rule were on.
  auto euro = cpi(release_time + 3min);
  euro.currency = "EUR";
  engine.watch(std::vector{euro});
  EXPECT_TRUE(engine.poll().empty()) << "alerts turned off";
}

TEST_F(AlertEngineTest, ALaterEngineDoesNotRepeatWhatAnEarlierOneGave) {
  engine.watch(std::vector{cpi()});
  now = release_time - 2min;
  ASSERT_EQ(engine.poll().size(), 1u);

  AlertEngine restarted(clock, release_of);
  // The record has to be handed over before the poll. The release is still 2 minutes ahead, so
  // without it the new engine would warn again.
  restarted.restore_given(engine.given());
  restarted.watch(std::vector{cpi()});
  EXPECT_TRUE(restarted.poll().empty());
}

// The centre shows its alert on the banner (the offscreen platform has no tray) and keeps what
// it gave in the settings file, so that a second window on the same settings stays quiet.
TEST(AlertCenter, ShowsTheAlertOnTheBannerAndRemembersItAcrossRestarts) {
  app_test::TemporaryFolder folder;
  const QString file = QString::fromStdString((folder.path() / "settings.ini").string());
  sys_seconds now = release_time - 3min;
  // Captures `now` by reference and is shared by both centres, which stand for two starts of the
  // program at the same moment.
  const AlertEngine::Clock clock = [&now] { return now; };
  {
    // The inner block ends the first centre and its settings object; QSettings writes pending
    // changes when destroyed, so the second one reads a complete file.
    QSettings settings(file, QSettings::IniFormat);
    fxdesk::AlertBanner banner;
    fxdesk::AlertCenter centre(clock, release_of, settings, banner);
    // Attached before watch(), because the count is checked right after the call with no event
    // loop in between.
    QSignalSpy alerted(&centre, &fxdesk::AlertCenter::alerted);
    centre.watch(std::vector{cpi()});
    ASSERT_EQ(alerted.count(), 1);
    EXPECT_FALSE(banner.isHidden());
    EXPECT_EQ(banner.shown_text().toStdString(),
              "USD CPI m/m in 3 min — High impact at 8:30am. Forecast 0.3%, previous 0.2%.");
    centre.watch(std::vector{cpi()});
    EXPECT_EQ(alerted.count(), 1);

    fxdesk::AlertRule rule;
    // Values picked to be recognised after the reload below, which shows that set_rule() also
    // saves the rule.
    rule.minutes_before = 30;
    rule.currencies = {"USD"};
    centre.set_rule(rule);
  }
  QSettings settings(file, QSettings::IniFormat);
  EXPECT_EQ(fxdesk::load_alert_rule(settings).minutes_before, 30);
  EXPECT_THAT(fxdesk::load_alert_rule(settings).currencies, ElementsAre("USD"));
  fxdesk::AlertBanner banner;
  fxdesk::AlertCenter centre(clock, release_of, settings, banner);
  QSignalSpy alerted(&centre, &fxdesk::AlertCenter::alerted);
  centre.watch(std::vector{cpi()});
  // The reloaded rule would cover this event, which is 3 minutes ahead, so only the remembered
  // alert keeps the centre quiet.
  EXPECT_EQ(alerted.count(), 0);
  EXPECT_TRUE(banner.isHidden());
}

}  // namespace

namespace {

// Two releases in the same minute on the window's own tracking: both alerts are given, in turn
// on the banner and both in the alert history, each naming its time in the display zone.
TEST(WindowAlerts, TwoAlertsInOneMinuteAreBothShownAndListedInTheDisplayZone) {
  app_test::TemporaryFolder folder;
  sys_seconds now = release_time - 5min;
  fxdesk::WindowOptions options;
  options.load_on_start = false;
  options.remember_settings = false;
  options.tracking.store_path = folder.path() / "events.sqlite";
  options.tracking.clock = [&now] { return now; };
  fxdesk::MainWindow window(options);
  // The page zone says how the events' date and time are to be read; the display zone says how
  // alerts write them.
  window.zones().set_page_zone(QTimeZone("America/New_York"));
  window.zones().set_display_zone(QTimeZone("Asia/Tokyo"));

  // 8:30 in New York on 16 December is 13:30 UTC and 22:30 in Tokyo.
  std::vector<fxcore::CalendarEvent> events{cpi(), cpi()};
  // cpi() fills in UTC, but this window reads the fields as New York time, so they are replaced:
  // 8:30 there is the same 13:30 UTC.
  for (auto& event : events) {
    event.date = 2026y / December / 16;
    event.time_of_day = 8h + 30min;
  }
  // Both copies come with the same id; distinct ones are needed for two alerts.
  events[0].id = "window-alert-cpi";
  events[1].id = "window-alert-sales";
  events[1].name = "Retail Sales m/m";
  window.tracking().alerts().watch(events);

  fxdesk::AlertBanner& banner = window.tracking().banner();
  // The count includes the alert being shown: 2 with the first on view, 1 after it is dismissed.
  ASSERT_EQ(banner.waiting(), 2);
  const QString first = banner.shown_text();
  // The time comes from the release instant in the display zone, not from the event's own
  // "8:30am".
  EXPECT_THAT(first.toStdString(), HasSubstr("in 5 min — High impact at 22:30 JST."));
  banner.dismiss();
  EXPECT_EQ(banner.waiting(), 1);
  // Which alert comes first is not fixed, only that dismissing one brings up the other.
  EXPECT_NE(banner.shown_text(), first);
  EXPECT_THAT(banner.shown_text().toStdString(), HasSubstr("at 22:30 JST"));
  banner.dismiss();
  EXPECT_TRUE(banner.isHidden());

  // Read after both were dismissed, so the history keeps alerts that have left the banner.
  const QStringList listed = window.tracking().alert_history().entries();
  ASSERT_EQ(listed.size(), 2);
  // An entry starts with the moment the alert was given, 13:25 UTC or 22:25 in Tokyo, not with the
  // release time of 22:30.
  for (const QString& entry : listed)
    EXPECT_THAT(entry.toStdString(), HasSubstr("22:25  USD ")) << "given at 13:25 UTC";
  EXPECT_THAT(listed.join('\n').toStdString(), HasSubstr("Retail Sales m/m in 5 min"));
  EXPECT_THAT(listed.join('\n').toStdString(), HasSubstr("CPI m/m in 5 min"));
  // Fetches still running get up to 30 s to end while the window and its folder exist.
  ASSERT_TRUE(fxdesk::wait_for_fetches(30s));
}

}  // namespace
