#pragma once

/// @file
/// @brief `EventStore`: every calendar event ever fetched, kept in one database file, with what
/// changed between refreshes and the history of each indicator.
///
/// @code
///   fxstore::EventStore store(data_folder / "events.sqlite");
///   if (const auto& aside = store.set_aside())
///     show("The event store could not be read and was moved to " + aside->moved_to.string());
///   const fxstore::Period march{fxcore::EventSource::forex_factory, 2026y / March / 1,
///                               2026y / March / 31};
///   const fxstore::SaveResult saved = store.save(march, events);
///   show(std::to_string(saved.changes.size()) + " changes");
///   const auto cpi = store.history(fxcore::EventSource::forex_factory, "USD", "CPI m/m");
/// @endcode
///
/// Each save is one transaction: a process killed mid-save leaves the store as it was before the
/// save or after it, never between. Several processes may share one file; a writer waits for
/// another's transaction to end (and retries) before it gives up with a `StoreError`. One
/// `EventStore` object is used from one thread at a time.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fxcore/calendar_event.hpp"
#include "fxstore/change.hpp"
#include "fxstore/export.hpp"
#include "fxstore/store_error.hpp"

namespace fxstore {

/// @brief What a query asked for: one source's calendar from `first` to `last`, both included.
struct Period {
  fxcore::EventSource source = fxcore::EventSource::forex_factory;
  std::chrono::year_month_day first;
  std::chrono::year_month_day last;

  friend bool operator==(const Period&, const Period&) = default;
};

/// @brief What a save found and did.
struct SaveResult {
  /// @brief What differs from what the store held: the result's events in their order, then the
  /// events gone from the period. An event is reported added only on a day an earlier save
  /// looked at, so the first look at a period reports no additions (see `first_look`); events
  /// the store held already (imported, or moved in from other days) still report their changes.
  Changes changes;
  /// @brief True when no earlier save covered any day of the period, so its events were stored
  /// without being reported as added.
  bool first_look = false;
  /// @brief The time the save was stamped with.
  std::chrono::sys_seconds saved_at{};
};

/// @brief One change of one field of a stored event, as the store recorded it.
struct Revision {
  /// @brief "actual", "forecast", "previous", "date", "time", "impact", "listed", ... (the
  /// store's own field names).
  std::string field;
  std::string old_text;
  std::string new_text;
  std::chrono::sys_seconds at{};

  friend bool operator==(const Revision&, const Revision&) = default;
};

/// @brief An event as the store holds it, with when it was first and last fetched and every
/// change of its fields, oldest first.
struct StoredEvent {
  fxcore::CalendarEvent event;
  std::chrono::sys_seconds first_seen{};
  std::chrono::sys_seconds last_seen{};
  /// @brief True when the latest save of its day no longer listed it (cancelled or moved away).
  bool gone = false;
  std::vector<Revision> revisions;
};

/// @brief How the store dealt with a file it could not use.
struct SetAside {
  /// @brief Where the unusable file now is: the store's path followed by ".unreadable-" and the
  /// UTC time ("events.sqlite.unreadable-20261216T140203Z"; "-2", "-3", ... added if taken). Its
  /// "-wal" and "-shm" companions, if any, were moved beside it under the same name.
  std::filesystem::path moved_to;
  /// @brief Why: "not a database" or "failed the integrity check: " and the first problem found.
  std::string reason;
};

/// @brief The event store: one database file, opened (and created or upgraded) on construction.
class FXSTORE_API EventStore {
 public:
  /// @brief Opens the store at `path`, creating it (and its folder) when missing and upgrading an
  /// older layout. A file that is not a database or fails the integrity check is renamed aside
  /// (see `set_aside`) and a fresh store is created in its place.
  /// @throws StoreError when the file cannot be opened or created, or is of a newer layout.
  explicit EventStore(const std::filesystem::path& path);
  ~EventStore();
  EventStore(EventStore&&) noexcept;
  EventStore& operator=(EventStore&&) noexcept;
  EventStore(const EventStore&) = delete;
  EventStore& operator=(const EventStore&) = delete;

  /// @brief Where the file found on opening was moved because it could not be used; empty when
  /// the store opened as it was.
  [[nodiscard]] const std::optional<SetAside>& set_aside() const noexcept;

  /// @brief The layout version of the file (`PRAGMA user_version`) this program writes.
  [[nodiscard]] static int schema_version() noexcept;

  /// @brief Saves one query's result for `period` in one transaction and returns what changed
  /// against what the store held: each event is matched by `fxcore::event_key`; a changed field
  /// adds a revision; an event the store listed in the period and `events` lacks is marked gone.
  /// Events of `events` that repeat an earlier one's key are ignored. An empty `events` changes
  /// nothing: the clients return an empty result when a fetch fails, so it is taken for no
  /// reading at all rather than for a period whose every event was cancelled.
  /// @param now the time to stamp the save and its changes with
  /// @throws std::invalid_argument when an event is of another source than `period`, or the
  /// period's days are not valid dates
  /// @throws StoreError when the database cannot be written; nothing of the save is kept then
  [[nodiscard]] SaveResult save(const Period& period, std::span<const fxcore::CalendarEvent> events,
                                std::chrono::sys_seconds now);
  /// @brief `save` stamped with the current time.
  [[nodiscard]] SaveResult save(const Period& period,
                                std::span<const fxcore::CalendarEvent> events);

  /// @brief Adds past releases in one transaction, as first seen at `seen_at`; events the store
  /// already holds are left as they are, and nothing is reported as changed.
  /// @return how many events were added
  std::size_t import_releases(std::span<const fxcore::CalendarEvent> events,
                              std::chrono::sys_seconds seen_at);

  /// @brief The changes the store saw at `since` or later, oldest first.
  [[nodiscard]] Changes changes_since(std::chrono::sys_seconds since) const;

  /// @brief The stored releases of one indicator (one source, currency and name), by day and
  /// time, with their revisions: what a chart of its history needs.
  [[nodiscard]] std::vector<StoredEvent> history(fxcore::EventSource source,
                                                 std::string_view currency,
                                                 std::string_view name) const;

  /// @brief The events the store holds for the days of `period` (gone ones included), by day and
  /// time.
  [[nodiscard]] std::vector<StoredEvent> events(const Period& period) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace fxstore
