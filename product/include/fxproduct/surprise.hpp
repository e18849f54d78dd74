#pragma once

/// @file
/// @brief How big a surprise a released figure was: its deviation from the forecast, that
/// deviation against the forecast's size, and against the indicator's own past deviations.
///
/// @code
///   const auto releases = store.history(fxcore::EventSource::forex_factory, "USD", "CPI m/m");
///   std::vector<fxcore::CalendarEvent> events;
///   for (const auto& stored : releases)
///     events.push_back(stored.event);
///   const std::vector<fxproduct::Surprise> surprises = fxproduct::surprises_of(events);
///   if (surprises.back().standardised)
///     show(*surprises.back().standardised);  // 2.1: two standard deviations above forecast
/// @endcode
///
/// Every figure is absent where it is undefined, never a made-up 0.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fxcore/calendar_event.hpp"

namespace fxproduct {

/// @brief The actual minus the forecast, in the actual's unit.
struct Deviation {
  /// @brief Rounded to the figures' own precision (0.1 - 0.4 is -0.3, never
  /// -0.30000000000000004).
  double value = 0;
  /// @brief The actual's unit ("%", "K", "M", "B", "T", or empty).
  std::string unit;

  friend bool operator==(const Deviation&, const Deviation&) = default;
};

/// @brief `actual - forecast`; absent unless both are numbers whose units can be compared. The
/// counting units K, M, B and T convert into each other ("1.2M" - "980K" is 0.22M); any other
/// unit ("%", none) compares with the same unit only.
[[nodiscard]] std::optional<Deviation> deviation(const fxcore::Figure& actual,
                                                 const fxcore::Figure& forecast);

/// @brief The deviation as a percentage of the forecast's size: 100 × deviation ÷ |forecast|,
/// rounded to two decimals. Absent without a deviation and for a zero forecast.
[[nodiscard]] std::optional<double> surprise_percent(const fxcore::Figure& actual,
                                                     const fxcore::Figure& forecast);

/// @brief The fewest earlier deviations a standardised surprise is measured against.
inline constexpr std::size_t fewest_past_deviations = 8;

/// @brief One release's surprise figures.
struct Surprise {
  std::optional<Deviation> deviation;
  std::optional<double> percent;
  /// @brief The deviation divided by the standard deviation of the indicator's earlier
  /// deviations (of comparable units), rounded to two decimals: how unusual the surprise was,
  /// comparable across indicators. Absent with fewer than `fewest_past_deviations` earlier
  /// deviations, or when they were all equal.
  std::optional<double> standardised;

  friend bool operator==(const Surprise&, const Surprise&) = default;
};

/// @brief The surprise figures of an indicator's releases, given oldest first (as
/// `fxstore::EventStore::history` gives them); one per release, in the same order. Each
/// release is measured against the releases before it only.
[[nodiscard]] std::vector<Surprise> surprises_of(std::span<const fxcore::CalendarEvent> releases);

}  // namespace fxproduct
