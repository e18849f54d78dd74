// The changes since the window opened: saved through a real store, listed in the Changes panel,
// marked on the rows of a table.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>

#include <chrono>
#include <string>
#include <vector>

#include "calendar_period.hpp"
#include "change_log.hpp"
#include "change_mark_delegate.hpp"
#include "changes_panel.hpp"
#include "window_fixture.hpp"
#include "window_store.hpp"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// These tests follow a change from its origin to the screen. Two saves of the same day into one
// store give the differences, a log collects them, and a panel lists them while a delegate marks
// the matching table rows. The panel and the delegate share that log and are tied to events by key
// rather than by row number. The order matters: the first save only sets the baseline, and the
// second yields the changes.
fxcore::Figure figure(std::string text) {
  fxcore::Figure result;
  result.text = std::move(text);
  return result;
}

// Date, time, currency and impact are the same for every event built here, so two versions with
// one id can differ only in name, forecast and actual. Leaving out the actual gives an empty text,
// a figure not yet released.
fxcore::CalendarEvent event(std::string id, std::string name, std::string forecast,
                            std::string actual = {}) {
  fxcore::CalendarEvent result;
  result.id = std::move(id);
  result.date = 2026y / December / 16;
  result.time_of_day = 8h + 30min;
  result.time_text = "8:30am";
  result.currency = "USD";
  result.name = std::move(name);
  result.impact = fxcore::Impact::high;
  result.forecast = figure(std::move(forecast));
  result.actual = figure(std::move(actual));
  return result;
}

TEST(DescribeChange, SaysWhatChangedWithOldAndNewText) {
  struct Case {
    fxstore::ChangeKind kind;
    const char* old_text;
    const char* new_text;
    const char* expected;
  };
  // An empty old text is shown as "(none)", but only for kinds that compare two texts; an added or
  // gone event has no arrow part at all.
  const Case cases[] = {
      {fxstore::ChangeKind::forecast_revised, "0.2%", "0.3%", "Forecast revised: 0.2% → 0.3%"},
      {fxstore::ChangeKind::actual_released, "", "0.4%", "Actual released: (none) → 0.4%"},
      {fxstore::ChangeKind::time_moved, "8:30am", "10:00am", "Time moved: 8:30am → 10:00am"},
      {fxstore::ChangeKind::event_added, "", "", "Event added"},
      {fxstore::ChangeKind::event_gone, "", "", "Event gone"},
  };
  for (const Case& c : cases) {
    fxstore::Change change;
    change.kind = c.kind;
    change.old_text = c.old_text;
    change.new_text = c.new_text;
    EXPECT_EQ(fxdesk::describe_change(change).toStdString(), c.expected);
  }
}

TEST(ChangeLog, CountsChangesSinceTheWindowOpened) {
  // A fixed opening time makes the "since 14:02" part of the summary predictable.
  fxdesk::ChangeLog log(QDateTime(QDate(2026, 12, 16), QTime(14, 2)));
  EXPECT_EQ(log.summary(), QStringLiteral("0 changes since 14:02"));
  fxstore::Change one;
  one.event_key = "a";
  log.add({one});
  EXPECT_EQ(log.summary(), QStringLiteral("1 change since 14:02"));
  fxstore::Change other;
  other.event_key = "b";
  // The same change is added a second time on purpose: the log does not merge duplicates, so the
  // total is 1 + 2 = 3 and key "a" has two entries.
  log.add({other, one});
  EXPECT_EQ(log.summary(), QStringLiteral("3 changes since 14:02"));
  EXPECT_EQ(log.changes_of("a").size(), 2u);
  EXPECT_TRUE(log.changes_of("c").empty());
}

// A refresh that revises a forecast and releases an actual, saved through a store file in a
// temporary folder: the panel lists both changes newest first, and only the changed row of a
// table carries the marker and the old value.
TEST(ChangesPanel, ListsAndMarksTheChangesOfARefresh) {
  app_test::TemporaryFolder folder;
  fxdesk::WindowStore store(folder.path() / "events.sqlite");
  const auto period = fxdesk::day_period(fxcore::EventSource::forex_factory, 2026y / December / 16);
  const fxcore::CalendarEvents before = {event("1", "CPI m/m", "0.2%"),
                                         event("2", "Retail Sales m/m", "0.5%")};
  // With nothing stored to compare against, the first save reports no changes, not even added
  // events.
  const auto first = store.save(period, before, sys_days{2026y / December / 16} + 13h);
  EXPECT_TRUE(first.changes.empty());

  fxdesk::ChangeLog log;
  // The panel is built while the log is still empty, so its rows can only come from the later add.
  fxdesk::ChangesPanel panel(log);
  const fxcore::CalendarEvents after = {event("1", "CPI m/m", "0.3%", "0.4%"),
                                        event("2", "Retail Sales m/m", "0.5%")};
  log.add(store.save(period, after, sys_days{2026y / December / 16} + 14h).changes);

  // Stops the test here if rows are missing, because item() returns null for a cell that does not
  // exist and the loop dereferences it.
  ASSERT_EQ(panel.table().rowCount(), 2);
  EXPECT_THAT(panel.summary_text().toStdString(), HasSubstr("2 changes since "));
  std::vector<std::string> kinds;
  for (int row = 0; row < 2; ++row)
    kinds.push_back(panel.table().item(row, 5)->text().toStdString());
  // Both changes come from one save, so their order relative to each other is left open.
  EXPECT_THAT(kinds, ::testing::UnorderedElementsAre("forecast revised", "actual released"));
  EXPECT_EQ(panel.table().item(0, 4)->text(), QStringLiteral("CPI m/m"));

  // The table sorts its rows the other way round: the marks follow the events, not the places.
  QStandardItemModel rows(2, 3);
  // Source row 0 stands for CPI and row 1 for Retail Sales, as in the list after. Sorting "b" and
  // "a" in ascending order shows Retail Sales first and CPI second.
  rows.setItem(0, 0, new QStandardItem(QStringLiteral("b")));
  rows.setItem(1, 0, new QStandardItem(QStringLiteral("a")));
  rows.setItem(0, 2, new QStandardItem(QStringLiteral("own tip")));
  rows.item(0, 2)->setToolTip(QStringLiteral("Consumer prices"));
  QSortFilterProxyModel sorted;
  sorted.setSourceModel(&rows);
  sorted.sort(0);
  QTableView view;
  view.setModel(&sorted);
  // The callback gets the row of the source model, not the sorted one; shown row 1 must arrive as
  // 0 to find CPI.
  fxdesk::ChangeMarkDelegate marks(
      log, [&after](int row) { return fxcore::event_key(after[static_cast<std::size_t>(row)]); },
      view);
  EXPECT_EQ(view.itemDelegate(), &marks);
  EXPECT_FALSE(marks.is_marked(sorted.index(0, 0))) << "row 0 shown is Retail Sales";
  EXPECT_TRUE(marks.is_marked(sorted.index(1, 0)));
  EXPECT_TRUE(marks.is_marked(sorted.index(1, 2)));
  // The cell's own tooltip is kept as the first line, with the changes below it.
  const std::string tip = marks.tooltip(sorted.index(1, 2)).toStdString();
  EXPECT_THAT(tip, ::testing::StartsWith("Consumer prices\n"));
  EXPECT_THAT(tip, HasSubstr("Forecast revised: 0.2% → 0.3%"));
  EXPECT_THAT(tip, HasSubstr("Actual released: (none) → 0.4%"));
  EXPECT_EQ(marks.tooltip(sorted.index(0, 1)), QString());
}

}  // namespace
