#pragma once

/// @file
/// @brief `EventStore`: every calendar event ever fetched, kept in one database file (or in a
/// PostgreSQL database a desk shares), with what changed between refreshes and the history of
/// each indicator.
///
/// @code
///   fxstore::EventStore store(data_folder / "events.sqlite");
///   if (const auto& repair = store.repair())
///     show(fxstore::describe(*repair, data_folder / "events.sqlite"));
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
#include <cstdint>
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

namespace detail {
class Backend;
}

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

/// @brief Where a damaged store was kept once its readable rows were copied into a fresh one.
struct SetAside {
  /// @brief Where the damaged file now is: the store's path followed by ".unreadable-" and the
  /// UTC time ("events.sqlite.unreadable-20261216T140203Z"; "-2", "-3", ... added if taken). Its
  /// "-wal" and "-shm" companions, if any, were moved beside it under the same name.
  std::filesystem::path moved_to;
  /// @brief Why: "failed the integrity check: " and the first problem found, or "cannot be read:
  /// " and the database's words.
  std::string reason;

  friend bool operator==(const SetAside&, const SetAside&) = default;
};

/// @brief How damage found in a store was dealt with.
struct Repair {
  /// @brief The first problem the full check found.
  std::string problem;
  /// @brief True when the damage was confined to indexes and they were rebuilt in place: nothing
  /// was moved and every event kept.
  bool rebuilt_in_place = false;
  /// @brief True when every row could still be read, so every event was kept, in place or in
  /// the fresh store.
  bool every_event_kept = false;
  /// @brief Where the damaged file was kept when its readable rows went into a fresh store.
  std::optional<SetAside> set_aside;
  /// @brief How many events the fresh store received from the damaged one.
  std::size_t events_recovered = 0;

  friend bool operator==(const Repair&, const Repair&) = default;
};

/// @brief The one line a front end shows for `repair` of the store at `store` ("the event store
/// /home/ann/.local/share/fxdesk/events.sqlite was damaged (...); 1520 events were recovered into
/// a fresh store and the damaged file was kept as ...").
[[nodiscard]] FXSTORE_API std::string describe(const Repair& repair,
                                               const std::filesystem::path& store);

/// @brief Facts about a store for a front end's settings or `info` command.
struct StoreInfo {
  std::filesystem::path path;
  /// @brief The layout version of the file.
  int layout = 0;
  /// @brief The file's size in bytes, its write-ahead log included.
  std::uintmax_t size_bytes = 0;
  /// @brief How many events it holds, gone ones included.
  std::size_t events = 0;
  /// @brief The days of its oldest and newest dated events; absent when it holds none.
  std::optional<std::chrono::year_month_day> oldest;
  std::optional<std::chrono::year_month_day> newest;
  /// @brief When an event was last saved; absent when nothing was saved.
  std::optional<std::chrono::sys_seconds> last_save;
};

/// @brief How a store is opened.
struct OpenOptions {
  /// @brief Create the store's folder when it is missing: right for a front end's own data
  /// folder, wrong for a path the user typed (a typing error would make folders).
  bool create_folder = true;
};

/// @brief The event store: one database file or one PostgreSQL database, opened (and created or
/// upgraded) on construction.
class FXSTORE_API EventStore {
 public:
  /// @brief Opens the store at `path`: a file's path (or "sqlite:" and the path), or a
  /// PostgreSQL database's address ("postgresql://ann@db.desk.example/fxdesk", see
  /// store_address.hpp), whose tables are created or upgraded under a lock so that several
  /// starting programs never do it twice; a newer layout is refused untouched.
  ///
  /// A file is created when missing (or a zero-length file) and an older layout of ours is
  /// upgraded. The file is looked at read-only before anything writes
  /// to it: a file that is not one of our stores, or is of a newer layout, is refused and left
  /// byte for byte as it is. A cheap check looks for damage; when it finds some, the full check
  /// runs, damage confined to indexes is rebuilt in place, and otherwise the rows that can still
  /// be read are copied into a fresh store and the damaged file kept aside (see `repair`).
  /// Several processes may open, create or repair one store at once.
  /// @throws StoreError when the file cannot be opened or created, is not one of our stores
  /// (code SQLITE_NOTADB), or is of a newer layout; a missing folder when
  /// `options.create_folder` is false (code SQLITE_CANTOPEN); a database that cannot be reached,
  /// holds tables that are not an event store's, or whose address carries a password (code 0).
  explicit EventStore(const std::filesystem::path& path, OpenOptions options = {});
  ~EventStore();
  EventStore(EventStore&&) noexcept;
  EventStore& operator=(EventStore&&) noexcept;
  EventStore(const EventStore&) = delete;
  EventStore& operator=(const EventStore&) = delete;

  /// @brief Where the damaged file found on opening was kept; empty when none was set aside.
  [[nodiscard]] const std::optional<SetAside>& set_aside() const noexcept;

  /// @brief What was done about damage found on opening (or during a later call, which repairs
  /// the store and runs once more); empty when none was found. Front ends show `describe` of it.
  [[nodiscard]] const std::optional<Repair>& repair() const noexcept;

  /// @brief The facts `StoreInfo` lists.
  [[nodiscard]] StoreInfo info() const;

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
  // The store's file, or its database's address without the password: what messages name.
  std::filesystem::path path_;
  std::unique_ptr<detail::Backend> backend_;
};

}  // namespace fxstore
