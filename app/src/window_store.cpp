#include "window_store.hpp"

#include <QStandardPaths>

namespace fxdesk {

std::filesystem::path WindowStore::default_path() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return std::filesystem::path(folder.toStdString()) / "events.sqlite";
}

WindowStore::WindowStore(const std::filesystem::path& path) : path_(path), store_(path) {}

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
