#pragma once

/// @file
/// @brief The year of a day written without one: the calendars write "Jan 6", and a page of
/// late December lists days of January.

#include <chrono>
#include <cstdlib>
#include <optional>

namespace fxcore {

/// @brief `month`/`day` in the year (that of `reference`, one before or one after) that puts it
/// nearest to `reference`, ties going to `reference`'s own year, then the year before.
///
/// A day a year lacks (29 February outside a leap year) is placed where it would fall, the day
/// after its month's last, so it still takes the nearest year; when that year lacks it, the
/// answer is nothing: a 29 February is never moved to another leap year. Nothing also for a day
/// no month has (0, 32). With a `reference` that is no valid day, its year is taken as it is.
[[nodiscard]] inline std::optional<std::chrono::year_month_day> nearest_year(
    std::chrono::month month, std::chrono::day day, std::chrono::year_month_day reference) {
  using namespace std::chrono;
  if (!month.ok() || !day.ok())
    return std::nullopt;
  year chosen = reference.year();
  if (reference.ok()) {
    const sys_days reference_day{reference};
    const auto place_in = [&](year candidate) {
      return sys_days{candidate / month / 1} + days{static_cast<unsigned>(day) - 1};
    };
    auto nearest = std::labs((place_in(chosen) - reference_day).count());
    for (const year candidate : {reference.year() - years{1}, reference.year() + years{1}}) {
      const auto distance = std::labs((place_in(candidate) - reference_day).count());
      if (distance < nearest) {
        nearest = distance;
        chosen = candidate;
      }
    }
  }
  const year_month_day date{chosen, month, day};
  return date.ok() ? std::optional(date) : std::nullopt;
}

}  // namespace fxcore
