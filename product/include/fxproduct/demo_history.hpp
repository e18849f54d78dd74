#pragma once

/// @file
/// @brief The offline demo's past releases in an event store, so that an indicator's history
/// shows without a key, the same whichever front end fills the store first.

#include <chrono>
#include <cstddef>
#include <filesystem>

namespace fxstore {
class EventStore;
}  // namespace fxstore

namespace fxproduct {

/// @brief The day the demo history stops before: the Sunday on or before the first day of
/// `today`'s month, the earliest day the front ends' relative periods show. From there on the
/// demo's own pages give the releases, and an indicator must not be listed twice for one day.
[[nodiscard]] std::chrono::year_month_day demo_history_end(std::chrono::year_month_day today);

/// @brief On first use, fills the store at `store_file` with both sources' demo releases of the
/// two years before `demo_history_end(today)`, as first seen at `now`, in one transaction per
/// source. The check and the fill hold a lock on a file beside the store, so a second process
/// starting at the same time waits for the fill and then finds it done. Returns how many events
/// were added (0 when the store was filled before). The store's folder must exist.
/// @throws fxstore::StoreError when the store cannot be opened or written, and
/// std::system_error when the lock file cannot be made.
std::size_t fill_demo_history(const std::filesystem::path& store_file,
                              std::chrono::year_month_day today, std::chrono::sys_seconds now);

/// @brief `fill_demo_history` of a store the caller has opened already, `store_file` being its
/// file (the lock file goes beside it): for a front end that reads the store next, so that it
/// is opened and checked once.
/// @throws fxstore::StoreError when the store cannot be read or written, and
/// std::system_error when the lock file cannot be made.
std::size_t fill_demo_history(fxstore::EventStore& store, const std::filesystem::path& store_file,
                              std::chrono::year_month_day today, std::chrono::sys_seconds now);

}  // namespace fxproduct
