#pragma once

/// @file
/// @brief An indicator's stored releases, as every front end reads them from the event store.

#include <string>
#include <vector>

#include "fxcore/calendar_event.hpp"
#include "fxcore/record.hpp"
#include "fxproduct/calendar_view.hpp"
#include "fxstore/event_store.hpp"

namespace fxproduct {

/// @brief Which indicator's history to read, and the zones to show its times in.
struct HistoryRequest {
  fxcore::EventSource source = fxcore::EventSource::forex_factory;
  /// @brief The currency code, in any case ("usd").
  std::string currency;
  /// @brief The indicator's name, in any case ("cpi m/m").
  std::string name;
  /// @brief The page zone of Forex Factory's times and the display zone. FX Street's stored
  /// times are in the display zone already (the widget is asked in it); the filters are not used.
  CalendarView view;
};

/// @brief An indicator's releases, oldest first.
struct History {
  /// @brief The indicator's name and currency as the store holds them; empty when none matched.
  std::string currency;
  std::string name;
  /// @brief One row per release with the fields of `history_fields`.
  fxcore::Records rows;
  /// @brief When no indicator matched: the stored names nearest to the one asked for (at most
  /// five, nearest first), for a "did you mean" line.
  std::vector<std::string> near_names;
};

/// @brief `event_row_fields` and "surprise": the actual minus the forecast, rounded to the
/// figures' own precision (0.1 - 0.4 is -0.3, never -0.30000000000000004), absent unless both
/// are numbers.
[[nodiscard]] const std::vector<std::string>& history_fields();

/// @brief The stored releases of `request`'s indicator. The currency and name match in any
/// case; the name exactly as stored is preferred where two differ only in case.
/// @throws std::invalid_argument for an empty name.
[[nodiscard]] History read_history(const fxstore::EventStore& store, const HistoryRequest& request);

/// @brief `actual - forecast` rounded to the larger count of decimals of the two texts ("0.25%"
/// has two); absent unless both figures are numbers.
[[nodiscard]] std::optional<double> surprise(const fxcore::Figure& actual,
                                             const fxcore::Figure& forecast);

}  // namespace fxproduct
