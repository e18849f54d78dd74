#pragma once

/// @file
/// @brief Both calendars of a period side by side, release by release.

#include <filesystem>
#include <optional>
#include <string>

#include "fetch_watch.hpp"
#include "page_source.hpp"
#include "queries.hpp"
#include "sheet.hpp"

namespace fxcli {

/// @brief One `compare` command: the days, the filters and the zones. The impact filter keeps
/// releases whose Forex Factory event has at least that impact (FX Street gives none).
struct ComparisonRequest {
  Period period;
  CalendarView view;
  /// @brief The event store to keep both sites' fetched events in; absent for none.
  std::optional<std::filesystem::path> store_file;
};

/// @brief A comparison's rows and its summary line.
struct Comparison {
  /// @brief One row per release, in order of release time, with the fields "status" ("paired",
  /// "only_forex_factory", "only_fx_street"), "differences" ("time", "forecast", "actual",
  /// joined by "," ; absent when none), "date", "time" (display zone), "zone", "currency",
  /// "impact", "forex_factory_event", "fx_street_event", then both sites' "..._actual",
  /// "..._forecast" (FX Street: consensus) and "..._previous", "time_difference_minutes" (FX
  /// Street minus Forex Factory) and "name_similarity".
  Sheet sheet;
  /// @brief "212 paired, 9 only on Forex Factory, 4 only on FX Street, 6 disagree".
  std::string summary;
};

/// @brief Fetches both sites' events of the period and pairs them. FX Street is asked for its
/// times in the Forex Factory page zone, a day more on each side, and only the Forex Factory
/// events of the currencies the FX Street client keeps are compared; the display zone changes
/// only the times shown.
[[nodiscard]] Comparison fetch_comparison(const ComparisonRequest& request,
                                          const PageSource& source, const FetchWatch& watch);

/// @brief The rows of an empty comparison, for a command that failed.
[[nodiscard]] Sheet empty_comparison();

}  // namespace fxcli
