// The UI thread during fetches: a timer keeps firing while a slow reply is pending, the longest
// stall over a whole fetch stays short, a 1,000-row result fills the table quickly, and closing
// the window with a query pending neither waits for it nor crashes when it ends.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "event_table_model.hpp"
#include "events_panel.hpp"
#include "forex_calendar_view.hpp"
#include "fxdemo/demo_service.hpp"
#include "fxdemo/pages.hpp"
#include "kelo/kelo.hpp"
#include "news_view.hpp"
#include "record_table_model.hpp"
#include "records_panel.hpp"
#include "service_stand_in.hpp"
#include "window_fixture.hpp"

namespace {

using namespace std::chrono_literals;

// Counts the ticks of a 10 ms timer and the longest gap between two of them.
class TickWatch {
 public:
  TickWatch() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.elapsed();
      longest_gap_ = std::max(longest_gap_, now - last_);
      last_ = now;
      ++ticks_;
    });
    clock_.start();
    timer_.start();
  }
  int ticks() const { return ticks_; }
  qint64 longest_gap_ms() const { return longest_gap_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_gap_ = 0;
  int ticks_ = 0;
};

using WindowResponsiveness = app_test::WindowTest;

TEST_F(WindowResponsiveness, TimerKeepsFiringWhileASlowReplyIsPending) {
  // A UI thread waiting for the reply would stall for the whole delay and tick about once; the
  // bounds sit far from that, so that a slow machine (or a sanitizer build) passes as well.
  constexpr auto reply_delay = 3000ms;
  window().data_source().demo_service()->set_delay(reply_delay);
  auto& view = window().forex_calendar();
  TickWatch watch;
  run_and_wait(view, &fxdesk::ForexCalendarView::query_finished, [&] { view.show_month(0); });
  const auto rows = view.panel().model().events().size();
  std::printf(
      "[ measure ] month fetch (%zu rows, 3 s reply delay): %d timer ticks, longest "
      "UI-thread stall %lld ms\n",
      rows, watch.ticks(), static_cast<long long>(watch.longest_gap_ms()));
  EXPECT_GT(rows, 0u);
  EXPECT_GT(watch.ticks(), 20) << "the UI thread was blocked during the fetch";
  EXPECT_LT(watch.longest_gap_ms(), reply_delay.count() / 2);
}

TEST(TableFill, AThousandRowResultFillsTheTable) {
  kelo::ForexFactory client("demo", 0, false);
  const auto records = client.parse_soup_data(fxdemo::calendar_page_for_rows(1000));
  ASSERT_EQ(records.size(), 1000u);

  fxdesk::RecordsPanel panel("Currency", {"Date", "Time"});
  panel.resize(1200, 700);
  panel.show();
  QCoreApplication::processEvents();

  QElapsedTimer clock;
  clock.start();
  panel.show_outcome(app_test::outcome_of("Bench", kelo::RecordTable(records)));
  QCoreApplication::processEvents();  // the table paints its first screen
  const qint64 elapsed = clock.elapsed();
  // How fast is for a benchmark to say; here the time is only reported.
  std::printf("[ measure ] data to a filled 1,000-row table: %lld ms\n",
              static_cast<long long>(elapsed));
  EXPECT_EQ(panel.model().rowCount(), 1000);
}

TEST(WindowClosing, ClosingWithAQueryPendingDoesNotWaitForIt) {
  // A remote service that takes its time; the demo service would be cut short on closing.
  fxtest::ServiceStandIn slow;
  // Closing takes far less than the reply's delay unless it waits for the reply.
  constexpr auto reply_delay = 8s;
  slow.reply_with(
      fxtest::CannedReply{.status = 200, .body = "<html></html>", .delay = reply_delay});
  {
    fxdesk::WindowOptions options;
    options.load_on_start = false;
    auto window = std::make_unique<fxdesk::MainWindow>(options);
    window->apply_source({fxdesk::SourceKind::service, "key", slow.endpoint()});
    window->forex_calendar().show_week(0);
    window->news().show_stories();
    fxdesk::wait_until([] { return false; }, 100ms);

    QElapsedTimer clock;
    clock.start();
    window.reset();
    EXPECT_LT(clock.elapsed(), std::chrono::milliseconds(reply_delay).count() / 2)
        << "closing waited for the pending queries";
  }
  // The orphaned queries end on their own, with nobody left to receive their results.
  EXPECT_TRUE(fxdesk::wait_for_fetches(30s));
  QCoreApplication::processEvents();
}

TEST(CancelQuery, ACancelledQueryKeepsTheRowsShownAndTheNextQueryRunsAtOnce) {
  {
    fxdesk::WindowOptions options;
    options.load_on_start = false;
    options.remember_settings = false;
    fxdesk::MainWindow window(options);
    auto& calendar = window.forex_calendar();
    QSignalSpy finished(&calendar, &fxdesk::ForexCalendarView::query_finished);
    calendar.show_week(0);
    ASSERT_TRUE(fxdesk::wait_until([&] { return finished.count() == 1; }, 30s));
    const auto shown = calendar.panel().model().events().size();
    ASSERT_GT(shown, 0u);

    window.data_source().demo_service()->set_delay(20s);  // a query that hangs
    calendar.show_month(0);
    ASSERT_TRUE(calendar.busy());
    EXPECT_TRUE(calendar.cancel());
    EXPECT_FALSE(calendar.busy());
    EXPECT_FALSE(calendar.panel().busy());
    EXPECT_EQ(calendar.panel().model().events().size(), shown);
    EXPECT_THAT(calendar.panel().status_text().toStdString(), ::testing::HasSubstr("Cancelled"));
    EXPECT_FALSE(calendar.cancel()) << "nothing left to cancel";

    window.data_source().demo_service()->set_delay(0ms);
    const auto before = finished.count();
    calendar.show_week(1);
    ASSERT_TRUE(fxdesk::wait_until([&] { return finished.count() > before; }, 30s));
    EXPECT_THAT(calendar.panel().status_text().toStdString(), ::testing::HasSubstr("Next week"));
  }
  EXPECT_TRUE(fxdesk::wait_for_fetches(30s));
  QCoreApplication::processEvents();
}

TEST(WindowClosing, ClosingOnTheDemoSourceEndsItsPendingRepliesAtOnce) {
  {
    fxdesk::WindowOptions options;
    options.load_on_start = false;
    fxdesk::MainWindow window(options);
    window.data_source().demo_service()->set_delay(20s);
    window.load_all();
    fxdesk::wait_until([] { return false; }, 100ms);
  }
  QElapsedTimer clock;
  clock.start();
  // Far sooner than the 20 s the replies would have taken.
  EXPECT_TRUE(fxdesk::wait_for_fetches(10s));
  EXPECT_LT(clock.elapsed(), 10'000);
  QCoreApplication::processEvents();
}

}  // namespace
