#pragma once

/// @file
/// @brief Two years of the demo's past releases in the window's store, so that an indicator's
/// history shows offline.

#include <chrono>
#include <cstddef>

namespace fxdesk {

class WindowStore;

/// @brief `fxproduct::demo_history_end`.
[[nodiscard]] std::chrono::year_month_day demo_history_end(std::chrono::year_month_day today);

/// @brief `fxproduct::fill_demo_history` of the file of `store`: on first use, both sources'
/// demo releases of the two years before `demo_history_end(today)`, as first seen at `now`.
/// Returns how many events were added.
/// @throws fxstore::StoreError when the store cannot be written.
std::size_t fill_demo_history(WindowStore& store, std::chrono::year_month_day today,
                              std::chrono::sys_seconds now);

}  // namespace fxdesk
