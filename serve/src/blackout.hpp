#pragma once

/// @file
/// @brief The news filter for trading bots: whether trading a symbol is restricted now because
/// a release of one of its currencies is near, until when, and by which releases.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "fxcore/calendar_event.hpp"

namespace fxserve {

/// @brief One release with a clock time, as the filter sees it.
struct Release {
  std::string key;  ///< `fxcore::event_key`
  std::string currency;
  std::string name;
  fxcore::Impact impact = fxcore::Impact::unknown;
  std::chrono::sys_seconds at;  ///< the release instant (UTC)
};

/// @brief What restricts trading: from `before` ahead of each release of at least
/// `lowest_impact` to `after` past it, both ends included.
struct BlackoutRule {
  std::chrono::seconds before{15 * 60};
  std::chrono::seconds after{15 * 60};
  fxcore::Impact lowest_impact = fxcore::Impact::high;
};

/// @brief One symbol's answer.
struct SymbolBlackout {
  std::string symbol;
  std::vector<std::string> currencies;
  bool restricted = false;
  /// @brief When trading is free again: the end of the run of overlapping windows holding now;
  /// absent when not restricted.
  std::optional<std::chrono::sys_seconds> until;
  /// @brief When the next restriction begins, when not restricted now and one is known.
  std::optional<std::chrono::sys_seconds> next_from;
  /// @brief The releases whose windows make up the restriction (or the next one), by time.
  std::vector<Release> releases;
};

/// @brief The answer for several symbols.
struct Blackout {
  std::chrono::sys_seconds now;
  bool restricted = false;  ///< whether any symbol is restricted
  /// @brief The latest `until` of the restricted symbols.
  std::optional<std::chrono::sys_seconds> until;
  std::vector<SymbolBlackout> symbols;
};

/// @brief The answer for `symbols` (each with the currencies that move it) at `now`, given the
/// known `releases` in any order.
[[nodiscard]] Blackout blackout_at(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& symbols,
    const std::vector<Release>& releases, const BlackoutRule& rule, std::chrono::sys_seconds now);

}  // namespace fxserve
