// The alert rules beyond the window's single rule: several rules together, revisions, quiet
// hours in the trader's zone, and the per-channel rate limit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fxproduct/alert_policy.hpp"
#include "fxproduct/alerts.hpp"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using fxproduct::Alert;
using fxproduct::AlertEngine;
using fxproduct::AlertKind;
using fxproduct::AlertRule;
using ::testing::ElementsAre;

// Steps AlertEngine through a release with a clock set by hand. set_rules() decides which events
// are followed, watch() hands in a reading of the calendar, and poll() returns the alerts that
// have become due since the last call. Revisions and releases come from the difference between one
// reading and the next, so the order of watch() calls matters. What given() returns can be put
// into a new engine so that it does not repeat an alert. Quiet hours and the rate limit are tested
// apart from the engine, with plain time points.
constexpr sys_seconds release_time = sys_days{2026y / December / 16} + 13h + 30min;

// Revision texts quote the text as given, so text and value have to be kept in step by the caller.
fxcore::Figure figure(std::string text, double value) {
  fxcore::Figure result;
  result.text = std::move(text);
  result.value = value;
  result.unit = "%";
  return result;
}

// Describes an event that is not out yet: forecast and previous are set, actual is left empty.
// Tests announce a release by filling in actual on a copy.
fxcore::CalendarEvent event(std::string id, std::string currency, fxcore::Impact impact,
                            sys_seconds at = release_time) {
  fxcore::CalendarEvent result;
  result.id = std::move(id);
  // Splits the time at midnight UTC: 13:30 on 16 December becomes that date and 810 minutes.
  result.date = year_month_day{floor<days>(at)};
  result.time_of_day = duration_cast<minutes>(at - floor<days>(at));
  result.currency = std::move(currency);
  result.name = "CPI m/m";
  result.impact = impact;
  result.forecast = figure("0.3%", 0.3);
  result.previous = figure("0.2%", 0.2);
  return result;
}

// Undoes the split made in event() and is the function the engine uses to find a release time. An
// event lacking its date or its time of day has none.
std::optional<sys_seconds> release_of(const fxcore::CalendarEvent& event) {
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

// An empty currency list follows all currencies, as the test of changed rules relies on.
AlertRule rule(std::vector<std::string> currencies, fxcore::Impact lowest, int minutes_before,
               bool on_release, bool on_revision = false) {
  AlertRule result;
  result.currencies = std::move(currencies);
  result.lowest_impact = lowest;
  result.minutes_before = minutes_before;
  result.on_release = on_release;
  result.on_revision = on_revision;
  return result;
}

class AlertRules : public ::testing::Test {
 protected:
  // An hour before the release, so it lies ahead of the longest warning used here, 30 minutes.
  sys_seconds now = release_time - 1h;
  // The clock reads now through this, so assigning to now is enough to move the engine's time.
  AlertEngine engine{[this] { return now; }, release_of};
};

// An event is followed when any rule follows it; the earliest warning of the rules that follow
// it wins, and "on release" comes from a rule that follows it, not from any rule.
TEST_F(AlertRules, SeveralRulesFollowTheirOwnEventsWithTheirOwnLeads) {
  // The USD event matches the first and the third rule, with leads of 10 and 20 minutes, so it is
  // announced at 20. No rule follows JPY.
  engine.set_rules({rule({"USD"}, fxcore::Impact::high, 10, true),
                    rule({"EUR"}, fxcore::Impact::medium, 30, false),
                    rule({"USD"}, fxcore::Impact::medium, 20, false)});
  const auto usd = event("usd", "USD", fxcore::Impact::high);
  const auto eur = event("eur", "EUR", fxcore::Impact::medium);
  const auto jpy = event("jpy", "JPY", fxcore::Impact::high);
  engine.watch(std::vector{usd, eur, jpy});

  now = release_time - 30min;
  EXPECT_THAT(titles(engine.poll()), ElementsAre("EUR CPI m/m in 30 min"));
  now = release_time - 20min;
  EXPECT_THAT(titles(engine.poll()), ElementsAre("USD CPI m/m in 20 min"));
  // The first rule's own lead is reached here, but the event has already had its warning.
  now = release_time - 10min;
  EXPECT_TRUE(engine.poll().empty()) << "one warning per event";

  now = release_time + 1min;
  auto usd_out = usd;
  usd_out.actual = figure("0.4%", 0.4);
  auto eur_out = eur;
  eur_out.actual = figure("0.1%", 0.1);
  // Both figures arrive together, but the only rule that follows EUR has on_release off, so just
  // the USD release is announced.
  engine.watch(std::vector{usd_out, eur_out});
  const auto released = engine.poll();
  ASSERT_THAT(titles(released), ElementsAre("USD CPI m/m: 0.4%"));
  EXPECT_EQ(released[0].kind, AlertKind::released);
  // Built from the kind and the event key, so a warning and a release for one event have different
  // ids.
  EXPECT_EQ(released[0].id(), "released|forex_factory|id:usd");
  EXPECT_GT(released[0].expires, now) << "a release is still news for a while";
}

TEST_F(AlertRules, ARevisionIsAnnouncedOncePerChangeAndOnlyWhereFollowed) {
  engine.set_rules({rule({"USD"}, fxcore::Impact::high, 0, false, true),
                    rule({"EUR"}, fxcore::Impact::high, 0, false, false)});
  auto usd = event("usd", "USD", fxcore::Impact::high);
  auto eur = event("eur", "EUR", fxcore::Impact::high);
  // The first reading only sets what later ones are compared with, so it is no revision.
  engine.watch(std::vector{usd, eur});
  EXPECT_TRUE(engine.poll().empty());

  usd.forecast = figure("0.4%", 0.4);
  eur.forecast = figure("0.4%", 0.4);
  engine.watch(std::vector{usd, eur});
  engine.watch(std::vector{usd, eur});  // the same reading twice is one revision
  const auto revised = engine.poll();
  ASSERT_EQ(revised.size(), 1u);
  EXPECT_EQ(revised[0].kind, AlertKind::revised);
  EXPECT_EQ(revised[0].title, "USD CPI m/m revised");
  // The same wording as the change below, plus a full stop; the bare form suits a channel that
  // sends it as a field.
  EXPECT_EQ(revised[0].text, "Forecast revised: 0.3% → 0.4%.");
  EXPECT_EQ(revised[0].change, "Forecast revised: 0.3% → 0.4%");
  EXPECT_TRUE(engine.poll().empty());

  // Two figures change within one reading and still give a single alert.
  usd.forecast = figure("0.5%", 0.5);
  usd.previous = figure("0.1%", 0.1);
  engine.watch(std::vector{usd});
  EXPECT_THAT(titles(engine.poll()), ElementsAre("USD CPI m/m revised"));

  // A later engine handed what was given does not repeat the last revision.
  AlertEngine restarted([this] { return now; }, release_of);
  restarted.set_rules(engine.rules());
  // Restored before the first watch(), so the engine already knows the revision when it sees it.
  restarted.restore_given(engine.given());
  // Rebuilds the reading from before the last revision. The new engine then sees the same step,
  // 0.4% to 0.5% and 0.2% to 0.1%, which was already announced.
  auto before = usd;
  before.forecast = figure("0.4%", 0.4);
  before.previous = figure("0.2%", 0.2);
  restarted.watch(std::vector{before});
  restarted.watch(std::vector{usd});
  EXPECT_TRUE(restarted.poll().empty());
}

// Many rules and events: what a rule follows is worked out when rules change, not only when
// events come in.
TEST_F(AlertRules, ChangedRulesApplyToEventsAlreadyWatched) {
  engine.set_rules({rule({"GBP"}, fxcore::Impact::high, 15, true)});
  engine.watch(std::vector{event("usd", "USD", fxcore::Impact::high)});
  now = release_time - 10min;
  EXPECT_TRUE(engine.poll().empty());
  // No watch() follows, so the warning comes from the event handed in under the old rules. The
  // title gives the 10 minutes that are left, not the rule's lead of 15.
  engine.set_rules({rule({}, fxcore::Impact::high, 15, true)});
  EXPECT_THAT(titles(engine.poll()), ElementsAre("USD CPI m/m in 10 min"));
  engine.set_rules({});
  EXPECT_TRUE(engine.poll().empty());
}

TEST(QuietHours, CoverTheirSpanInTheTradersZone) {
  // The span is wall-clock time in the zone, while the instant to be tested is in UTC.
  struct Case {
    const char* span;
    const char* zone;
    sys_seconds at;
    bool quiet;
  };
  // One day on each side of the clock change: London keeps UTC in December and is an hour ahead in
  // July, so 21:30 UTC is quiet only in summer.
  const sys_days winter = 2026y / December / 16;
  const sys_days summer = 2026y / July / 16;
  // When the start is later than the end, the span wraps: a time is inside if it is at or after
  // the start, or before the end. Equal times cover nothing, not the whole day.
  const Case cases[] = {
      {"22:00-07:00", "UTC", winter + 22h, true},  // start included
      {"22:00-07:00", "UTC", winter + 21h + 59min, false},
      {"22:00-07:00", "UTC", winter + 3h, true},           // over midnight
      {"22:00-07:00", "UTC", winter + 7h, false},          // end excluded
      {"12:00-13:00", "UTC", winter + 12h + 30min, true},  // within one day
      {"12:00-13:00", "UTC", winter + 13h + 30min, false},
      {"22:00-07:00", "Europe/London", summer + 21h + 30min, true},  // 22:30 summer time
      {"22:00-07:00", "Europe/London", winter + 21h + 30min, false},
      {"09:00-17:00", "Asia/Tokyo", winter + 1h, true},  // 10:00 in Tokyo
      {"08:00-08:00", "UTC", winter + 8h, false},        // no span at all
  };
  for (const Case& c : cases)
    EXPECT_EQ(fxproduct::parse_quiet_hours(c.span, c.zone).contains(c.at), c.quiet)
        << c.span << " " << c.zone << " at " << c.at.time_since_epoch().count();

  // The format is strict: two digits each for hour and minute, hours up to 23, minutes up to 59,
  // and nothing after the span, not even a space.
  for (const char* bad :
       {"22:00", "2200-0700", "24:00-07:00", "22:60-07:00", "a2:00-07:00", "22:00-07:00 ", ""})
    EXPECT_THROW((void)fxproduct::parse_quiet_hours(bad, "UTC"), std::invalid_argument) << bad;
  // The span itself is valid here, so the zone must be the cause. The standard zone lookup throws
  // std::runtime_error for an unknown name, whereas callers are promised std::invalid_argument.
  EXPECT_THROW((void)fxproduct::parse_quiet_hours("22:00-07:00", "Mars/Olympus"),
               std::invalid_argument);
}

TEST(RateLimit, HoldsSendsBeyondTheLimitUntilTheOldestLeavesTheWindow) {
  const sys_seconds start = release_time;
  fxproduct::RateLimit limit(2, 60s);
  // An empty result means that a send may go now. Asking does not count as sending; only record()
  // fills the window.
  EXPECT_EQ(limit.wait_until(start), std::nullopt);
  limit.record(start);
  EXPECT_EQ(limit.wait_until(start + 10s), std::nullopt);
  limit.record(start + 10s);
  // The sends at 0 s and 10 s fill the limit of two. The older one leaves after 60 s, and from
  // that very second a send is allowed again.
  EXPECT_EQ(limit.wait_until(start + 20s), start + 60s);
  EXPECT_EQ(limit.wait_until(start + 60s), std::nullopt);

  // Without arguments there is no limit, however many sends are recorded at one instant.
  fxproduct::RateLimit none;
  for (int i = 0; i < 1000; ++i)
    none.record(start);
  EXPECT_EQ(none.wait_until(start), std::nullopt);
}

}  // namespace
