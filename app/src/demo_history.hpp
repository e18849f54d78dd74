#pragma once

/// @file
/// @brief Two years of the demo's past releases in the window's store, so that an indicator's
/// history shows offline.

#include <chrono>
#include <cstddef>

namespace fxdesk {

class WindowStore;

/// @brief The day before which the demo history stops: the Sunday on or before the first day of
/// `today`'s month, the earliest day the window's relative periods show (the demo's own pages
/// give the days from there on, and an indicator must not be listed twice for one day).
[[nodiscard]] std::chrono::year_month_day demo_history_end(std::chrono::year_month_day today);

/// @brief On first use, fills `store` with both sources' demo releases of the two years before
/// `demo_history_end(today)`, as first seen at `now`; does nothing when the store already holds
/// events of the first month of those two years. Returns how many events were added.
/// @throws fxstore::StoreError when the store cannot be written.
std::size_t fill_demo_history(WindowStore& store, std::chrono::year_month_day today,
                              std::chrono::sys_seconds now);

}  // namespace fxdesk
