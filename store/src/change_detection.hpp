#pragma once

// What a save changes, decided from what the store holds and what the query returned, with
// nothing of the database: the SQL writer carries out the plan.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "event_fields.hpp"
#include "fxstore/event_store.hpp"

namespace fxstore::detail {

/// The days of one source that saves have covered, as disjoint ranges of day texts in order.
struct LookedAt {
  std::vector<std::pair<std::string, std::string>> ranges;

  /// True when `day` ("2026-03-11") lies in a range; for an undated event, when any day does.
  [[nodiscard]] bool covers(const std::string& day) const;
  /// True when a range shares a day with `first` to `last`.
  [[nodiscard]] bool overlaps(const std::string& first, const std::string& last) const;
};

/// How saving a period changes the days looked at: the ranges from `reach_first` to `reach_last`
/// (the period and the day either side of it) are replaced by one from `first` to `last`.
struct LookedAtUpdate {
  std::string first;
  std::string last;
  std::string reach_first;
  std::string reach_last;
};

/// The update that adds the days of `period` to `before`, merged with the ranges it touches.
[[nodiscard]] LookedAtUpdate look_at(const Period& period, const LookedAt& before);

/// What the store holds that a save may touch: the events of its period, and the events of the
/// result's keys held on other days (moved in).
struct HeldRows {
  std::vector<EventRow> in_period;
  std::unordered_map<std::string, EventRow> elsewhere;
};

/// One write to the events table.
struct RowWrite {
  enum class Action : std::uint8_t {
    insert,     ///< a new event: `event` under `key`
    update,     ///< a held event (`id`) takes `event`'s data
    touch,      ///< a held event from another period, unchanged, seen now
    mark_gone,  ///< a held event (`id`) no longer listed
  };
  Action action = Action::insert;
  std::int64_t id = 0;
  const fxcore::CalendarEvent* event = nullptr;
  std::string key;
};

/// One revision row, of the event of `writes[row]`.
struct RevisionWrite {
  std::size_t row = 0;
  std::string_view field;
  std::string old_text;
  std::string new_text;
};

struct SavePlan {
  std::vector<RowWrite> writes;
  std::vector<RevisionWrite> revisions;
  SaveResult result;
};

/// Decides what saving `events` for `period` at `now` changes, against `held` and the days
/// `looked` at before: the rules `EventStore::save` documents. `events` must outlive the plan.
[[nodiscard]] SavePlan plan_save(const Period& period,
                                 std::span<const fxcore::CalendarEvent> events,
                                 const HeldRows& held, const LookedAt& looked,
                                 std::chrono::sys_seconds now);

/// The second a save's changes are logged at: `now`, or the latest change already logged when
/// that is later. Saves take `now` before they wait for the write lock, so without this a save
/// that waited could log its changes before ones a reader of the log has already passed.
[[nodiscard]] std::chrono::sys_seconds change_stamp(
    std::chrono::sys_seconds now, std::optional<std::chrono::sys_seconds> latest_logged);

/// Gives every change of `result` the time `stamp`, as the log holds them.
void stamp_changes(SaveResult& result, std::chrono::sys_seconds stamp);

}  // namespace fxstore::detail
