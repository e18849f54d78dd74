#pragma once

// What every kind of store does for `EventStore`: the SQLite file and the PostgreSQL database
// keep the same rows and answer the same questions; change detection is shared (see
// change_detection.hpp), each back-end only reads and writes its rows.

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "fxstore/event_store.hpp"

namespace fxstore::detail {

class Backend {
 public:
  Backend() = default;
  virtual ~Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;
  Backend(Backend&&) = delete;
  Backend& operator=(Backend&&) = delete;

  // The period's days and the events' source are checked by the caller.
  [[nodiscard]] virtual SaveResult save(const Period& period,
                                        std::span<const fxcore::CalendarEvent> events,
                                        std::chrono::sys_seconds now) = 0;
  virtual std::size_t import_releases(std::span<const fxcore::CalendarEvent> events,
                                      std::chrono::sys_seconds seen_at) = 0;
  [[nodiscard]] virtual Changes changes_since(std::chrono::sys_seconds since) = 0;
  [[nodiscard]] virtual std::vector<StoredEvent> history(fxcore::EventSource source,
                                                         std::string_view currency,
                                                         std::string_view name) = 0;
  [[nodiscard]] virtual std::vector<StoredEvent> events(const Period& period) = 0;
  [[nodiscard]] virtual StoreInfo info() = 0;

  /// What was done about damage found so far; a database server mends its own.
  [[nodiscard]] const std::optional<Repair>& repair() const noexcept { return repair_; }
  [[nodiscard]] const std::optional<SetAside>& set_aside() const noexcept { return set_aside_; }

 protected:
  void note_repair(std::optional<Repair> repair) {
    if (!repair)
      return;
    if (repair->set_aside)
      set_aside_ = repair->set_aside;
    repair_ = std::move(repair);
  }

 private:
  std::optional<Repair> repair_;
  std::optional<SetAside> set_aside_;
};

}  // namespace fxstore::detail
