// The window's release tracking against the demo's live calendar on a test clock: a refresh that
// releases actuals and revises a forecast marks the changed rows and lists the changes; choosing
// an event shows its history; a damaged store file is moved aside and the window says so.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "change_log.hpp"
#include "change_mark_delegate.hpp"
#include "changes_panel.hpp"
#include "demo_refresh.hpp"
#include "event_table_model.hpp"
#include "events_panel.hpp"
#include "forex_calendar_view.hpp"
#include "history_pane.hpp"
#include "main_window.hpp"
#include "record_filter_proxy.hpp"
#include "release_tracking.hpp"
#include "window_fixture.hpp"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

class ReleaseTrackingTest : public ::testing::Test {
 protected:
  void SetUp() override { open_window(); }
  void TearDown() override {
    window_.reset();
    ASSERT_TRUE(fxdesk::wait_for_fetches(30s)) << "a query outlived its test";
  }

  void open_window() {
    fxdesk::WindowOptions options;
    options.load_on_start = false;
    options.remember_settings = false;
    options.tracking.store_path = folder_.path() / "events.sqlite";
    options.tracking.clock = [] { return floor<seconds>(system_clock::now()); };
    options.demo_clock = [this] { return local_seconds{seconds{demo_now_.load()}}; };
    window_ = std::make_unique<fxdesk::MainWindow>(options);
  }

  // Shows the demo's week of 14 December 2026 as the demo's clock has it.
  void show_week() {
    QSignalSpy finished(&forex(), &fxdesk::Area::query_finished);
    forex().show_week_of(QDate(2026, 12, 14));
    ASSERT_TRUE(fxdesk::wait_until([&] { return finished.count() > 0; }, app_test::query_limit));
  }

  void refresh() {
    QSignalSpy finished(&forex(), &fxdesk::Area::query_finished);
    ASSERT_TRUE(forex().refresh());
    ASSERT_TRUE(fxdesk::wait_until([&] { return finished.count() > 0; }, app_test::query_limit));
  }

  fxdesk::ForexCalendarView& forex() { return window_->forex_calendar(); }
  fxdesk::ReleaseTracking& tracking() { return window_->tracking(); }

  // The row the table shows for the event whose key is `key`.
  QModelIndex shown_row(const std::string& key, int column = 0) {
    auto& panel = forex().panel();
    const auto& events = panel.model().events();
    for (std::size_t row = 0; row < events.size(); ++row)
      if (fxcore::event_key(events[row]) == key)
        return panel.proxy().mapFromSource(panel.model().index(static_cast<int>(row), column));
    return {};
  }

  // The pages' clock of the window's own offline demo.
  void set_demo_clock(local_seconds now) { demo_now_.store(now.time_since_epoch().count()); }

  app_test::TemporaryFolder folder_;
  std::atomic<seconds::rep> demo_now_{app_test::refresh_before.time_since_epoch().count()};
  std::unique_ptr<fxdesk::MainWindow> window_;
};

TEST_F(ReleaseTrackingTest, MarksAndListsWhatARefreshReleasedAndRevised) {
  // The window's own offline demo: its calendar lives on the demo's clock.
  show_week();
  EXPECT_TRUE(tracking().change_log().changes().empty()) << "the first look reports nothing";

  set_demo_clock(app_test::refresh_after);
  refresh();
  const fxstore::Changes& changes = tracking().change_log().changes();
  std::set<fxstore::ChangeKind> kinds;
  for (const fxstore::Change& change : changes)
    kinds.insert(change.kind);
  EXPECT_TRUE(kinds.contains(fxstore::ChangeKind::actual_released));
  EXPECT_TRUE(kinds.contains(fxstore::ChangeKind::forecast_revised));

  EXPECT_EQ(tracking().changes_panel().table().rowCount(), static_cast<int>(changes.size()));
  const QString summary = tracking().change_log().summary();
  EXPECT_THAT(summary.toStdString(), HasSubstr(std::to_string(changes.size()) + " changes since "));
  EXPECT_THAT(tracking().status_text().toStdString(), HasSubstr(summary.toStdString()));

  auto* marks =
      qobject_cast<fxdesk::ChangeMarkDelegate*>(forex().panel().table_view().itemDelegate());
  ASSERT_NE(marks, nullptr);
  const auto revised = std::find_if(changes.begin(), changes.end(), [](const auto& change) {
    return change.kind == fxstore::ChangeKind::forecast_revised;
  });
  ASSERT_NE(revised, changes.end());
  const QModelIndex changed = shown_row(revised->event_key, fxdesk::EventTableModel::forecast);
  ASSERT_TRUE(changed.isValid());
  EXPECT_TRUE(marks->is_marked(changed));
  EXPECT_THAT(marks->tooltip(changed).toStdString(),
              HasSubstr("Forecast revised: " + revised->old_text + " → " + revised->new_text));
  int unmarked = 0;
  for (const auto& event : forex().panel().model().events())
    unmarked += !marks->is_marked(shown_row(fxcore::event_key(event)));
  EXPECT_GT(unmarked, 0) << "only the changed rows carry the marker";

  // Choosing the row opens its indicator's history.
  forex().panel().table_view().setCurrentIndex(changed);
  auto* history_dock = window_->findChild<QDockWidget*>(QStringLiteral("historyDock"));
  ASSERT_NE(history_dock, nullptr);
  EXPECT_TRUE(history_dock->isVisibleTo(window_.get()));
  EXPECT_GE(tracking().history().table().rowCount(), 1);
}

// A file in the store's place that is not an event store is another program's, or the user's:
// the window says so and leaves it exactly as it was.
TEST_F(ReleaseTrackingTest, LeavesAFileThatIsNotAStoreAsItIsAndSaysSo) {
  window_.reset();
  const std::string text =
      "this is not a database, only text that happens to sit in the store's place\n";
  const auto path = folder_.path() / "events.sqlite";
  {
    std::ofstream foreign(path, std::ios::binary);
    foreign << text;
  }
  open_window();
  ASSERT_TRUE(fxdesk::wait_until(
      [&] { return window_->messages().contains(QStringLiteral("it was left as it is")); }, 5s))
      << window_->messages().toStdString();
  EXPECT_THAT(window_->messages().toStdString(), HasSubstr("is not an event store"));
  std::ifstream kept(path, std::ios::binary);
  const std::string now{std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()};
  EXPECT_EQ(now, text);
}

}  // namespace
