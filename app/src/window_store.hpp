#pragma once

/// @file
/// @brief `WindowStore`: the window's event store, shared by the UI thread and the query threads.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fxcore/calendar_event.hpp"
#include "fxcore/record.hpp"
#include "fxstore/event_store.hpp"

namespace fxdesk {

/// @brief What the settings show of the store in use: its facts, or why there are none.
struct StoreFacts {
  /// @brief `WindowStore::facts`; empty when `problem` says why there are none.
  fxcore::Record facts;
  std::string problem;
};

/// @brief One `fxstore::EventStore` behind a lock, so that a query's thread can save its result
/// while the UI thread reads an indicator's history. Held by `std::shared_ptr`: a query still
/// running when the window closes keeps the store open until it ends.
class WindowStore {
 public:
  /// @brief The event store every front end shares: "events.sqlite" in fxdesk's data folder.
  [[nodiscard]] static std::filesystem::path default_path();

  /// @brief The store an address chosen in the settings names: the default store when empty.
  [[nodiscard]] static std::filesystem::path path_of(std::string_view address);

  /// @brief Why the store refuses `address` (a database address holding a password), in the
  /// store's own words, which never repeat the password; nothing for an address it takes.
  [[nodiscard]] static std::optional<std::string> refusal_of(std::string_view address);

  /// @brief Opens (or creates) the store at `path`, a file's path or a database's address (see
  /// fxstore/store_address.hpp); damage found is repaired by the store. Only the default store's
  /// folder is made when missing: a typed path's missing folder is a typing error.
  /// @throws fxstore::StoreError when no store can be opened there.
  explicit WindowStore(const std::filesystem::path& path);

  /// @brief Where the store is, as it was given.
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
  /// @brief What the store did about damage it found, if it found some.
  [[nodiscard]] std::optional<fxstore::Repair> repair() const;
  /// @brief `fxproduct::store_facts` of the store.
  /// @throws fxstore::StoreError when the store cannot be read.
  [[nodiscard]] fxcore::Record facts() const;

  /// @brief `fxstore::EventStore::save`, stamped with `now`.
  [[nodiscard]] fxstore::SaveResult save(const fxstore::Period& period,
                                         std::span<const fxcore::CalendarEvent> events,
                                         std::chrono::sys_seconds now);
  /// @brief `fxstore::EventStore::import_releases`.
  std::size_t import_releases(std::span<const fxcore::CalendarEvent> events,
                              std::chrono::sys_seconds seen_at);
  /// @brief `fxstore::EventStore::history`.
  [[nodiscard]] std::vector<fxstore::StoredEvent> history(fxcore::EventSource source,
                                                          std::string_view currency,
                                                          std::string_view name) const;
  /// @brief `fxstore::EventStore::events`.
  [[nodiscard]] std::vector<fxstore::StoredEvent> events(const fxstore::Period& period) const;

 private:
  std::filesystem::path path_;
  mutable std::mutex mutex_;
  fxstore::EventStore store_;
};

}  // namespace fxdesk
