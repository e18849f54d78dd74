#include "window_store.hpp"

#include "fxproduct/locations.hpp"

namespace fxdesk {

std::filesystem::path WindowStore::default_path() {
  return fxproduct::default_store_path(fxproduct::StoreKind::live);
}

namespace {

// The store's path, its folder made first when it is fxdesk's own data folder.
const std::filesystem::path& with_own_folder(const std::filesystem::path& path) {
  if (path == WindowStore::default_path())
    std::filesystem::create_directories(path.parent_path());
  return path;
}

}  // namespace

WindowStore::WindowStore(const std::filesystem::path& path)
    : path_(path), store_(with_own_folder(path)) {}

std::optional<fxstore::SetAside> WindowStore::set_aside() const {
  const std::lock_guard lock(mutex_);
  return store_.set_aside();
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
