/*
 * Compares the events a query returned with the rows held for the same period and turns the
 * differences into a plan: row writes, revisions that point at those writes by index, and the
 * changes reported to the caller. Events are matched to rows by key, and listed rows of the period
 * left without a match are marked gone afterwards. The days looked at before decide whether a new
 * event is reported or silently stored. Days are compared as fixed-width texts, so string order is
 * date order.
 */
#include "change_detection.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace fxstore::detail {
namespace {

using fxcore::CalendarEvent;

// Date, currency and name come from `event` as passed: the new data for an added or altered event,
// the stored data for one that has gone.
Change change_for(ChangeKind kind, const CalendarEvent& event, std::string key,
                  std::string old_text, std::string new_text, std::chrono::sys_seconds at) {
  Change change;
  change.kind = kind;
  change.event_key = std::move(key);
  change.source = event.source;
  change.date = event.date;
  change.currency = event.currency;
  change.name = event.name;
  change.old_text = std::move(old_text);
  change.new_text = std::move(new_text);
  change.at = at;
  return change;
}

}  // namespace

bool LookedAt::covers(const std::string& day) const {
  if (day.empty())
    return !ranges.empty();
  // The last range starting on or before `day` is the only one that can hold it.
  const auto after = std::upper_bound(
      ranges.begin(), ranges.end(), day,
      [](const std::string& text, const auto& range) { return text < range.first; });
  // With ranges 03-02 to 03-08 and 03-16 to 03-22, the day 03-10 makes `after` the second range;
  // the one before it ends on 03-08, so the answer is false. `begin()` means the day precedes
  // every range, or there is none.
  return after != ranges.begin() && day <= std::prev(after)->second;
}

bool LookedAt::overlaps(const std::string& first, const std::string& last) const {
  return std::any_of(ranges.begin(), ranges.end(), [&](const auto& range) {
    return range.first <= last && first <= range.second;
  });
}

LookedAtUpdate look_at(const Period& period, const LookedAt& before) {
  const auto day_after = [](const std::chrono::year_month_day& day, int days) {
    return day_text(
        std::chrono::year_month_day{std::chrono::sys_days{day} + std::chrono::days{days}});
  };
  LookedAtUpdate update{day_text(period.first), day_text(period.last), day_after(period.first, -1),
                        day_after(period.last, 1)};
  // The reach is a day wider than the period so that adjoining ranges merge: with 03-02 to 03-08
  // held, a period of 03-09 to 03-15 reaches back to 03-08 and gives one range from 03-02 to
  // 03-15. The reach must not grow with `first` and `last`, since it tells which ranges are
  // replaced.
  for (const auto& [range_first, range_last] : before.ranges) {
    if (range_first <= update.reach_last && update.reach_first <= range_last) {
      update.first = std::min(update.first, range_first);
      update.last = std::max(update.last, range_last);
    }
  }
  return update;
}

SavePlan plan_save(const Period& period, std::span<const CalendarEvent> events,
                   const HeldRows& held, const LookedAt& looked, std::chrono::sys_seconds now) {
  SavePlan plan;
  SaveResult& result = plan.result;
  result.saved_at = now;
  result.first_look = !looked.overlaps(day_text(period.first), day_text(period.last));

  // The index keys are views into `held`, which must stay unchanged while they are in use.
  std::unordered_map<std::string_view, std::size_t> held_index;
  held_index.reserve(held.in_period.size());
  for (std::size_t index = 0; index < held.in_period.size(); ++index)
    held_index.emplace(held.in_period[index].key, index);
  std::vector<bool> matched(held.in_period.size(), false);

  // The revision takes the index of the last write, so its write has to be pushed first.
  auto add_revision = [&plan](std::string_view field, std::string old_text, std::string new_text) {
    plan.revisions.push_back(
        {plan.writes.size() - 1, field, std::move(old_text), std::move(new_text)});
  };

  std::unordered_set<std::string> keys_seen;
  keys_seen.reserve(events.size());
  for (const CalendarEvent& event : events) {
    std::string key = fxcore::event_key(event);
    // A key returned twice counts once, with the data of its first appearance.
    if (!keys_seen.insert(key).second)
      continue;
    const EventRow* row = nullptr;
    bool outside = false;
    if (const auto found = held_index.find(key); found != held_index.end()) {
      matched[found->second] = true;
      row = &held.in_period[found->second];
    } else if (const auto moved = held.elsewhere.find(key); moved != held.elsewhere.end()) {
      row = &moved->second;
      outside = true;
    }

    if (row == nullptr) {
      plan.writes.push_back({RowWrite::Action::insert, 0, &event, key});
      // On a day no save has covered, the event may have been listed all along, so it is stored
      // without a revision or a change.
      if (looked.covers(day_text(event.date))) {
        add_revision(listed_field, "", std::string(listed_text));
        result.changes.push_back(
            change_for(ChangeKind::event_added, event, std::move(key), "", "", now));
      }
      continue;
    }

    // Decided first, written as one update: its revisions follow it.
    bool changed = row->listing != Listing::listed;
    std::vector<RevisionWrite> revisions;
    for (const TrackedField& field : tracked_fields()) {
      std::string old_text = field.text(row->stored.event);
      std::string new_text = field.text(event);
      if (old_text == new_text)
        continue;
      changed = true;
      // An event moved from 03-11 13:30 to 03-12 14:00 gives two `time_moved` changes, one for the
      // date and one for the time.
      if (field.kind)
        result.changes.push_back(change_for(*field.kind, event, key, old_text, new_text, now));
      revisions.push_back({0, field.name, std::move(old_text), std::move(new_text)});
    }
    if (row->listing == Listing::gone) {
      revisions.push_back({0, listed_field, std::string(gone_text), std::string(listed_text)});
      result.changes.push_back(change_for(ChangeKind::event_added, event, key, "", "", now));
    }
    // Units, numbers and marks follow from the texts compared above, the page id from the key.
    if (changed || row->stored.event != event) {
      // An imported or gone row gets here even when its data is equal, because the update is also
      // what marks it listed.
      plan.writes.push_back({RowWrite::Action::update, row->id, &event, {}});
    } else if (outside) {
      // The period's own events are stamped all at once by the writer.
      plan.writes.push_back({RowWrite::Action::touch, row->id, nullptr, {}});
    }
    for (RevisionWrite& revision : revisions) {
      // Revisions exist only when `changed` is true, so the last write is this event's update.
      revision.row = plan.writes.size() - 1;
      plan.revisions.push_back(std::move(revision));
    }
  }

  for (std::size_t index = 0; index < held.in_period.size(); ++index) {
    const EventRow& row = held.in_period[index];
    // A gone row was logged when it went, and an imported one was not confirmed by a save, so
    // neither is reported as gone.
    if (matched[index] || row.listing != Listing::listed)
      continue;
    plan.writes.push_back({RowWrite::Action::mark_gone, row.id, nullptr, {}});
    add_revision(listed_field, std::string(listed_text), std::string(gone_text));
    result.changes.push_back(
        change_for(ChangeKind::event_gone, row.stored.event, row.key, "", "", now));
  }
  return plan;
}

// With `now` at 100 and the latest logged change at 105 the stamp is 105; an empty log leaves 100.
std::chrono::sys_seconds change_stamp(std::chrono::sys_seconds now,
                                      std::optional<std::chrono::sys_seconds> latest_logged) {
  return latest_logged ? std::max(now, *latest_logged) : now;
}

// `saved_at` keeps its own time, so it can be earlier than the changes' stamps.
void stamp_changes(SaveResult& result, std::chrono::sys_seconds stamp) {
  for (Change& change : result.changes)
    change.at = stamp;
}

}  // namespace fxstore::detail
