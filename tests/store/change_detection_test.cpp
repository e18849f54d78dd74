// Change detection on its own, without a database: held rows and a query's result in, the
// writes, revisions and reported changes out.

#include <gtest/gtest.h>

#include <tuple>

#include "change_detection.hpp"
#include "store_fixture.hpp"

namespace fxstore::testing {
namespace {

using detail::EventRow;
using detail::Listing;
using detail::RowWrite;
using Action = RowWrite::Action;

// The period every plan in this file is made for. Both days belong to it.
const Period march{fxcore::EventSource::forex_factory, 2026y / std::chrono::March / 1,
                   2026y / std::chrono::March / 31};

// The key is computed before the event is moved into the row; the other way round it would be read
// from a moved-from event.
EventRow held_row(std::int64_t id, fxcore::CalendarEvent event, Listing listing = Listing::listed) {
  EventRow row;
  row.id = id;
  row.key = fxcore::event_key(event);
  row.stored.event = std::move(event);
  row.listing = listing;
  return row;
}

// One range of days that covers the whole of `march`. Passing it tells the planner that the period
// was seen before, which is what sets these tests apart from the first look below, where it is
// left empty.
detail::LookedAt looked_at_march() {
  return {{{"2026-03-01", "2026-03-31"}}};
}

// Each event stands for one case, and the ids 1 to 5 of the held rows let the expected writes be
// traced back to them. Event 6 is held nowhere.
TEST(ChangeDetection, PlansEveryKindOfWriteAndReportsWhatAUserSees) {
  detail::HeldRows held;
  held.in_period = {held_row(1, event("1", 10, "CPI m/m", "", "0.2%")),
                    held_row(2, event("2", 10, "Core CPI m/m")),
                    held_row(3, event("3", 12, "PPI m/m")),
                    held_row(4, event("4", 13, "Retail Sales m/m"), Listing::gone)};
  // Held on a day of February, listed again in March: it moved.
  held.elsewhere.emplace(fxcore::event_key(event("5", 27, "GDP q/q")), held_row(5, [] {
                           auto moved = event("5", 27, "GDP q/q");
                           // Only the date differs from the event listed below, so a single
                           // revision is expected for it, from 2026-02-27 to 2026-03-27.
                           moved.date = 2026y / std::chrono::February / 27;
                           return moved;
                         }()));

  // The order counts: the writes expected below follow it, and events that are gone come after
  // them.
  const std::vector<fxcore::CalendarEvent> result = {
      event("1", 10, "CPI m/m", "", "0.3%"),  // forecast revised
      event("2", 10, "Core CPI m/m"),         // as held: no write of its own
      event("4", 13, "Retail Sales m/m"),     // gone, now listed again
      event("5", 27, "GDP q/q"),              // moved in
      event("6", 20, "Jobless Claims"),       // new on a day looked at
      event("1", 10, "CPI m/m", "", "9.9%"),  // a repeated key: ignored
  };                                          // "PPI m/m" is missing: gone
  const detail::SavePlan plan = detail::plan_save(march, result, held, looked_at_march(), at(14h));

  // Event 2 is absent, as nothing about it changed. The insert has id 0, because a new event has
  // no row yet, and the mark for the missing event 3 comes last although its row is held before
  // that of event 4.
  std::vector<std::tuple<Action, std::int64_t>> writes;
  for (const RowWrite& write : plan.writes)
    writes.emplace_back(write.action, write.id);
  EXPECT_EQ(writes, (std::vector<std::tuple<Action, std::int64_t>>{{Action::update, 1},
                                                                   {Action::update, 4},
                                                                   {Action::update, 5},
                                                                   {Action::insert, 0},
                                                                   {Action::mark_gone, 3}}));
  // An insert is known by its key and not by an id. Write 3 belongs to result 4 because event 2
  // took up a place in the result but got no write.
  EXPECT_EQ(plan.writes[3].key, fxcore::event_key(result[4]));

  // The first number is a position in `plan.writes`, not a row id, since an inserted event has
  // none yet. So 0 is the update of row 1, 3 is the insert, and 4 is the mark on row 3. An event
  // never held before has an empty old text.
  std::vector<std::tuple<std::size_t, std::string, std::string, std::string>> revisions;
  for (const detail::RevisionWrite& revision : plan.revisions)
    revisions.emplace_back(revision.row, revision.field, revision.old_text, revision.new_text);
  EXPECT_EQ(revisions, (std::vector<std::tuple<std::size_t, std::string, std::string, std::string>>{
                           {0, "forecast", "0.2%", "0.3%"},
                           {1, "listed", "gone", "listed"},
                           {2, "date", "2026-02-27", "2026-03-27"},
                           {3, "listed", "", "listed"},
                           {4, "listed", "listed", "gone"}}));

  // An event that is listed again is reported as added, just like a new one. The forecast of 9.9%
  // from the repeated key shows up in neither list, so the first occurrence wins.
  std::vector<std::tuple<ChangeKind, std::string>> changes;
  for (const Change& change : plan.result.changes)
    changes.emplace_back(change.kind, change.name);
  EXPECT_EQ(changes, (std::vector<std::tuple<ChangeKind, std::string>>{
                         {ChangeKind::forecast_revised, "CPI m/m"},
                         {ChangeKind::event_added, "Retail Sales m/m"},
                         {ChangeKind::time_moved, "GDP q/q"},
                         {ChangeKind::event_added, "Jobless Claims"},
                         {ChangeKind::event_gone, "PPI m/m"}}));
  EXPECT_FALSE(plan.result.first_look);
  EXPECT_EQ(plan.result.saved_at, at(14h));
}

TEST(ChangeDetection, AFirstLookStoresEventsWithoutReportingThem) {
  const std::vector<fxcore::CalendarEvent> result = {event("1", 10, "CPI m/m")};
  // With no held rows and no days looked at, the plan still inserts the event, but it writes no
  // revision and reports no change; otherwise the first fetch would announce a whole calendar as
  // new.
  const detail::SavePlan plan = detail::plan_save(march, result, {}, {}, at(14h));
  EXPECT_TRUE(plan.result.first_look);
  EXPECT_TRUE(plan.result.changes.empty());
  EXPECT_TRUE(plan.revisions.empty());
  ASSERT_EQ(plan.writes.size(), 1u);
  EXPECT_EQ(plan.writes[0].action, Action::insert);
}

TEST(ChangeDetection, AnUnchangedEventFromAnotherPeriodIsOnlyStamped) {
  detail::HeldRows held;
  const auto kept = event("7", 10, "CPI m/m");
  // The event is equal in every field to the one listed; what matters is that its row is held
  // under `elsewhere`. An unchanged row of `in_period`, like event 2 in the first test, gets no
  // write at all, while this one gets a touch.
  held.elsewhere.emplace(fxcore::event_key(kept), held_row(7, kept));
  const std::vector<fxcore::CalendarEvent> result = {kept};
  const detail::SavePlan plan = detail::plan_save(march, result, held, looked_at_march(), at(14h));
  ASSERT_EQ(plan.writes.size(), 1u);
  EXPECT_EQ(plan.writes[0].action, Action::touch);
  EXPECT_EQ(plan.writes[0].id, 7);
  EXPECT_TRUE(plan.result.changes.empty());
}

}  // namespace
}  // namespace fxstore::testing
