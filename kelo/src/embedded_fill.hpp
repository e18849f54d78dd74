#pragma once

// The table's events completed from the page's embedded copy of them (embedded_events.hpp).

#include <chrono>
#include <string_view>
#include <vector>

#include "embedded_events.hpp"
#include "fxcore/calendar_event.hpp"

namespace kelo::detail {

/// Which cells a table row had (bits), so that the embedded copy fills only what the table
/// lacks.
enum RowCell : unsigned char { has_actual = 1, has_forecast = 2, has_previous = 4, has_detail = 8 };

/// Completes `events` (read from the table; `row_cells[k]` the `RowCell` bits of event k)
/// from `embedded`. An event is paired with the embedded one of its id, else with the next
/// unpaired one of its currency and name. The table's visible text wins: a figure comes from the
/// embedded copy only where the row had no such cell; the embedded copy gives what the table does
/// not show (the revised-from figure, the detail address, the id, the impact, the time label, the
/// day) where the table left it empty or unknown.
void fill_from_embedded_state(fxcore::CalendarEvents& events,
                              const std::vector<unsigned char>& row_cells,
                              const std::vector<EmbeddedEvent>& embedded,
                              std::chrono::year_month_day reference_day,
                              std::string_view page_address);

}  // namespace kelo::detail
