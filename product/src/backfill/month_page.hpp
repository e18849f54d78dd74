#pragma once

// One request for one month's page, through the clients' own queries, and what its messages say
// about a failure: worth another try (a timeout, a broken connection, 429, 5xx) or not.

#include <string>

#include "fxcore/calendar_event.hpp"
#include "fxproduct/backfill.hpp"

namespace fxproduct::detail {

struct PageAttempt {
  fxcore::CalendarEvents events;
  /// Empty when the page came with events; otherwise the client's failure line, or what was
  /// wrong with the page.
  std::string failure;
  bool worth_retrying = false;
};

/// Fetches `page` once. FX Street is asked for its times in `widget_zone`.
[[nodiscard]] PageAttempt fetch_month_page(const BackfillConnection& connection,
                                           const BackfillPage& page,
                                           const std::string& widget_zone);

/// Whether the failure line a client printed is one another try may cure.
[[nodiscard]] bool worth_retrying(std::string_view failure_line);

}  // namespace fxproduct::detail
