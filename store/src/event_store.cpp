/*
 * Gives callers one store interface over two databases: the constructor reads the address, opens
 * the matching backend and keeps it, and the methods pass their work on to it. Periods and event
 * sources are checked here before the backend is called, so both databases get the same
 * preconditions and a rejected save writes nothing. A separate function words a repair for people
 * to read.
 */
#include "fxstore/event_store.hpp"

#include <stdexcept>
#include <string>

#include "backend.hpp"
#include "event_fields.hpp"
#include "fxstore/store_address.hpp"
#include "postgres_backend.hpp"
#include "schema.hpp"
#include "sqlite_backend.hpp"

namespace fxstore {
namespace {

void check_day(const std::chrono::year_month_day& day) {
  // `day_text` is empty for dates such as February 30 and for years outside 0 to 9999. Such a day
  // has no place among the day texts that periods are compared by, so it is refused here.
  if (detail::day_text(day).empty())
    throw std::invalid_argument("a period's first and last day must be valid dates");
}

void check_period(const Period& period) {
  check_day(period.first);
  check_day(period.last);
}

// `options` matter for the SQLite store alone; the PostgreSQL one is opened from its address only.
std::unique_ptr<detail::Backend> open_backend(const StoreAddress& address,
                                              const OpenOptions& options) {
  if (address.kind == StoreKind::postgresql)
    return detail::open_postgres_store(address.database);
  return detail::open_sqlite_store(address.file, options);
}

}  // namespace

EventStore::EventStore(const std::filesystem::path& path, OpenOptions options) {
  const StoreAddress address = parse_store_address(path.native());
  // `path_` is what `info` reports, while the backend is opened from `address`, so the shown form
  // need not be usable for connecting.
  path_ = address.kind == StoreKind::postgresql
              ? std::filesystem::path(shown_address(path.native()))
              : address.file;
  backend_ = open_backend(address, options);
}

// Defaulted here because destroying the backend needs its full type, which backend.hpp provides.
EventStore::~EventStore() = default;
// A moved-from store has no backend left, and the methods do not test for that: it may only be
// destroyed or assigned to.
EventStore::EventStore(EventStore&&) noexcept = default;
EventStore& EventStore::operator=(EventStore&&) noexcept = default;

const std::optional<SetAside>& EventStore::set_aside() const noexcept {
  return backend_->set_aside();
}

const std::optional<Repair>& EventStore::repair() const noexcept {
  return backend_->repair();
}

// Answers from a constant without asking the backend, so it is the version this code works with,
// not one read from a database.
int EventStore::schema_version() noexcept {
  return detail::current_schema_version;
}

SaveResult EventStore::save(const Period& period, std::span<const fxcore::CalendarEvent> events,
                            std::chrono::sys_seconds now) {
  check_period(period);
  // The days looked at are kept per source, so an event of another source would be judged against
  // the wrong days. The loop finishes before anything is saved.
  for (const fxcore::CalendarEvent& event : events) {
    if (event.source != period.source)
      throw std::invalid_argument("an event of another source than the period's cannot be saved");
  }
  return backend_->save(period, events, now);
}

SaveResult EventStore::save(const Period& period, std::span<const fxcore::CalendarEvent> events) {
  // Stored times are whole seconds, so the fraction is cut off: 12:00:00.9 becomes 12:00:00.
  return save(period, events,
              std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()));
}

// Takes no period, so neither the day check nor the source check of `save` applies.
std::size_t EventStore::import_releases(std::span<const fxcore::CalendarEvent> events,
                                        std::chrono::sys_seconds seen_at) {
  return backend_->import_releases(events, seen_at);
}

Changes EventStore::changes_since(std::chrono::sys_seconds since) const {
  return backend_->changes_since(since);
}

std::vector<StoredEvent> EventStore::history(fxcore::EventSource source, std::string_view currency,
                                             std::string_view name) const {
  return backend_->history(source, currency, name);
}

std::vector<StoredEvent> EventStore::events(const Period& period) const {
  check_period(period);
  return backend_->events(period);
}

StoreInfo EventStore::info() const {
  StoreInfo info = backend_->info();
  // Replaces whatever path the backend filled in with the one chosen at construction.
  info.path = path_;
  return info;
}

std::string describe(const Repair& repair, const std::filesystem::path& store) {
  std::string line = "the event store " + store.string() + " was damaged (" + repair.problem + ")";
  // Rebuilt indexes leave the store in its own file, so this case returns before any mention of a
  // fresh store or a kept file.
  if (repair.rebuilt_in_place)
    return line + "; its indexes were rebuilt and every event was kept";
  if (repair.every_event_kept)
    line += "; every event was copied into a fresh store";
  else
    line += "; " + std::to_string(repair.events_recovered) +
            (repair.events_recovered == 1 ? " event was" : " events were") +
            " recovered into a fresh store";
  // Added to either ending above: one recovered event gives "1 event was recovered into a fresh
  // store and the damaged file was kept as ...".
  if (repair.set_aside)
    line += " and the damaged file was kept as " + repair.set_aside->moved_to.string();
  return line;
}

}  // namespace fxstore
