// When the open calendar refreshes itself, on a clock the test moves by hand.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <chrono>
#include <optional>
#include <vector>

#include "refresh_scheduler.hpp"
#include "release_instant.hpp"
#include "release_refresher.hpp"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using fxdesk::RefreshScheduler;
using fxdesk::ScheduledRelease;

// 14:00:00 UTC on 16 December 2026: the release time of the events below.
constexpr sys_seconds release_time = sys_days{2026y / December / 16} + 14h;

// The scheduler gets its time from a lambda that reads `now`, so assigning to `now` moves its
// clock and no test has to wait. A query is played by hand: query_started() opens it, and either
// show() with a new result or query_failed() ends it.
class RefreshSchedulerTest : public ::testing::Test {
 protected:
  // It is 13:55:00, so the release is still ahead when the first result is shown. Declared before
  // the scheduler, it is set before anything can call the lambda.
  sys_seconds now = release_time - 5min;
  RefreshScheduler scheduler{[this] { return now; }};

  // Shows a result fetched now holding one event per release.
  void show(std::vector<ScheduledRelease> releases) { scheduler.set_releases(releases, now); }
};

// Both looks are counted from the release and not from the previous query: 14:00:20 and 14:02:00.
TEST_F(RefreshSchedulerTest, LooksTwentySecondsAfterReleaseThenTwoMinutesIfStillEmpty) {
  // The flag is true while the actual is still empty, which is what makes a release worth looking
  // at again.
  show({{release_time, true}});
  EXPECT_EQ(scheduler.next_refresh(), release_time + 20s);
  // One second early is not due; the planned second itself is.
  now = release_time + 19s;
  EXPECT_FALSE(scheduler.due());
  now = release_time + 20s;
  EXPECT_TRUE(scheduler.due());

  // The planned moment has been reached, but a running query holds back the next one until its
  // result arrives.
  scheduler.query_started();
  EXPECT_FALSE(scheduler.due()) << "at most one query in flight";
  show({{release_time, true}});  // the actual is still empty
  EXPECT_EQ(scheduler.next_refresh(), release_time + 2min);
  now = release_time + 2min;
  EXPECT_TRUE(scheduler.due());

  scheduler.query_started();
  show({{release_time, true}});
  EXPECT_EQ(scheduler.next_refresh(), std::nullopt) << "two looks per release, no more";
}

TEST_F(RefreshSchedulerTest, NoSecondLookOnceTheActualIsOut) {
  show({{release_time, true}});
  now = release_time + 20s;
  scheduler.query_started();
  // The same release now has its actual, so the look at 14:02:00 is dropped.
  show({{release_time, false}});
  EXPECT_EQ(scheduler.next_refresh(), std::nullopt);
}

TEST_F(RefreshSchedulerTest, PlansNothingForReleasedPastOrSwitchedOffEvents) {
  struct Case {
    const char* what;
    ScheduledRelease release;
    bool enabled;
  };
  // The view is fetched at 13:55:00. The second release was at 13:50:00, so it gets no look even
  // though its actual is empty.
  const Case cases[] = {
      {"actual already shown", {release_time + 1h, false}, true},
      {"released before the view was fetched", {release_time - 10min, true}, true},
      {"refreshing turned off", {release_time + 1h, true}, false},
  };
  for (const Case& c : cases) {
    // One scheduler serves all the cases; each round sets the switch and then replaces the
    // releases.
    scheduler.set_enabled(c.enabled);
    show({c.release});
    EXPECT_EQ(scheduler.next_refresh(), std::nullopt) << c.what;
    EXPECT_FALSE(scheduler.due()) << c.what;
  }
}

TEST_F(RefreshSchedulerTest, PlansTheEarliestLookAmongSeveralEvents) {
  // The order given doesn't matter: the release at 14:00:00 wins over the one at 15:00:00, and the
  // one at 13:30:00 already has its actual.
  show({{release_time + 1h, true}, {release_time, true}, {release_time - 30min, false}});
  EXPECT_EQ(scheduler.next_refresh(), release_time + 20s);
  now = release_time + 20s;
  scheduler.query_started();
  show({{release_time + 1h, true}, {release_time, false}});
  // With the first actual out, the later release is next, at 15:00:20.
  EXPECT_EQ(scheduler.next_refresh(), release_time + 1h + 20s);
}

TEST_F(RefreshSchedulerTest, BacksOffAfterFailuresAndResumesAfterSuccess) {
  show({{release_time, true}});
  now = release_time + 20s;
  // The wait doubles with each failure in a row and stops at 900 s: twice 480 s would be 960 s.
  const seconds expected_waits[] = {30s, 60s, 120s, 240s, 480s, 900s, 900s};
  for (const seconds wait : expected_waits) {
    ASSERT_TRUE(scheduler.due());
    scheduler.query_started();
    scheduler.query_failed();
    // The wait is counted from the moment of the failure, not from the release.
    EXPECT_EQ(scheduler.next_refresh(), now + wait);
    // Stops one second short to show that the wait is kept in full; the last second makes the
    // query due for the next round.
    now += wait - 1s;
    EXPECT_FALSE(scheduler.due());
    now += 1s;
  }
  scheduler.query_started();
  // The waits add up to 2,730 s, so it is now 14:45:50. The old release plans nothing more, and
  // the new one at 14:55:50 gives 14:56:10 instead of another 900 s wait.
  show({{release_time, true}, {now + 10min, true}});
  EXPECT_EQ(scheduler.next_refresh(), now + 10min + 20s) << "a success ends the back-off";
}

// 8:30 in New York is 13:30 UTC in December, five hours behind, and 12:30 UTC in July. The offset
// has to come from the zone's rules for that date.
TEST(ReleaseInstant, ReadsThePageTimeInThePageZone) {
  fxcore::CalendarEvent event;
  event.date = 2026y / December / 16;
  event.time_of_day = 8h + 30min;
  EXPECT_EQ(fxdesk::release_instant(event, QTimeZone("America/New_York")),
            sys_days{2026y / December / 16} + 13h + 30min);
  event.date = 2026y / July / 1;  // summer time: four hours behind UTC
  EXPECT_EQ(fxdesk::release_instant(event, QTimeZone("America/New_York")),
            sys_days{2026y / July / 1} + 12h + 30min);
  // Without a time of day there is no instant to plan for, so the result is empty and not
  // midnight.
  event.time_of_day.reset();  // "All Day"
  EXPECT_EQ(fxdesk::release_instant(event, QTimeZone("America/New_York")), std::nullopt);
}

// The refresher on the window's side: it starts the refresh when due, and an empty result of its
// own refresh counts as a failure that delays the next try.
TEST(ReleaseRefresher, StartsTheRefreshWhenDueAndBacksOffAfterAnEmptyResult) {
  // The lambdas hold references to these two variables, so both are declared before the refresher
  // and outlive it.
  sys_seconds now = release_time - 1min;
  int refreshes = 0;
  fxdesk::ReleaseRefresher refresher([&now] { return now; },
                                     [](const fxcore::CalendarEvent& event) {
                                       // With UTC as the page zone, 14h on the event is exactly
                                       // release_time.
                                       return fxdesk::release_instant(event, QTimeZone::utc());
                                     },
                                     [&refreshes] {
                                       // No query runs here: the callback only counts, and the
                                       // test hands in the result itself through shown().
                                       ++refreshes;
                                       return true;
                                     });
  fxcore::CalendarEvent event;
  event.date = 2026y / December / 16;
  event.time_of_day = 14h;
  refresher.shown({event});
  // The status gives the time in the local zone; the expected text is converted the same way, so
  // the test passes in any zone.
  EXPECT_EQ(refresher.status_text().toStdString(),
            "Next refresh " +
                QDateTime::fromSecsSinceEpoch((release_time + 20s).time_since_epoch().count())
                    .toLocalTime()
                    .toString(QStringLiteral("HH:mm:ss"))
                    .toStdString());
  refresher.check();
  EXPECT_EQ(refreshes, 0);
  now = release_time + 20s;
  // At 14:00:20 the first check starts the refresh, and the second finds it still running.
  refresher.check();
  refresher.check();
  EXPECT_EQ(refreshes, 1) << "one refresh in flight at a time";
  // The empty result ends the running refresh as a failure, so the next try waits 30 s, until
  // 14:00:50.
  refresher.shown({});
  refresher.check();
  EXPECT_EQ(refreshes, 1) << "backing off";
  now += 30s;
  refresher.check();
  EXPECT_EQ(refreshes, 2);
  refresher.set_enabled(false);
  now += 1h;
  refresher.check();
  EXPECT_EQ(refreshes, 2) << "turned off";
  // When refreshing is off, the text is empty and no next time is announced.
  EXPECT_EQ(refresher.status_text(), QString());
}

}  // namespace
