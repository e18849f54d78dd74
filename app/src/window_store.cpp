/*
 * Lets several threads use one event store by holding `mutex_` around each method call that
 * reaches `store_`. The queries return their results by value, so callers read them after the lock
 * is gone. The mutex is not recursive: a locking method that called another one on the same object
 * would deadlock. The static functions deal with addresses alone and take no lock.
 */
#include "window_store.hpp"

#include "fxproduct/locations.hpp"
#include "fxproduct/store_facts.hpp"
#include "fxstore/store_address.hpp"
#include "fxstore/store_error.hpp"

namespace fxdesk {

std::filesystem::path WindowStore::default_path() {
  return fxproduct::default_store_path(fxproduct::StoreKind::live);
}

std::filesystem::path WindowStore::path_of(std::string_view address) {
  return address.empty() ? default_path() : std::filesystem::path(address);
}

std::optional<std::string> WindowStore::refusal_of(std::string_view address) {
  // Parsing serves only as the test, its result being dropped; exceptions other than `StoreError`
  // pass through to the caller.
  try {
    (void)fxstore::parse_store_address(address);
    return std::nullopt;
  } catch (const fxstore::StoreError& refused) {
    return refused.what();
  }
}

// Paths compare by their spelling, so the default file written in another way does not get its
// folder made.
WindowStore::WindowStore(const std::filesystem::path& path)
    : path_(path), store_(path, {.create_folder = path == default_path()}) {}

std::optional<fxstore::Repair> WindowStore::repair() const {
  const std::lock_guard lock(mutex_);
  return store_.repair();
}

fxcore::Record WindowStore::facts() const {
  const std::lock_guard lock(mutex_);
  // The lock also covers turning the store's info into a record.
  return fxproduct::store_facts(store_.info());
}

fxstore::SaveResult WindowStore::save(const fxstore::Period& period,
                                      std::span<const fxcore::CalendarEvent> events,
                                      std::chrono::sys_seconds now) {
  const std::lock_guard lock(mutex_);
  return store_.save(period, events, now);
}

std::size_t WindowStore::import_releases(std::span<const fxcore::CalendarEvent> events,
                                         std::chrono::sys_seconds seen_at) {
  const std::lock_guard lock(mutex_);
  return store_.import_releases(events, seen_at);
}

std::vector<fxstore::StoredEvent> WindowStore::history(fxcore::EventSource source,
                                                       std::string_view currency,
                                                       std::string_view name) const {
  const std::lock_guard lock(mutex_);
  return store_.history(source, currency, name);
}

std::vector<fxstore::StoredEvent> WindowStore::events(const fxstore::Period& period) const {
  const std::lock_guard lock(mutex_);
  return store_.events(period);
}

}  // namespace fxdesk
