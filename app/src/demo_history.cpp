/*
 * Forwards the demo history calls to `fxproduct`, which is given the path of the window's store
 * rather than the store itself.
 */
#include "demo_history.hpp"

#include "fxproduct/demo_history.hpp"
#include "window_store.hpp"

namespace fxdesk {

std::chrono::year_month_day demo_history_end(std::chrono::year_month_day today) {
  return fxproduct::demo_history_end(today);
}

std::size_t fill_demo_history(WindowStore& store, std::chrono::year_month_day today,
                              std::chrono::sys_seconds now) {
  return fxproduct::fill_demo_history(store.path(), today, now);
}

}  // namespace fxdesk
