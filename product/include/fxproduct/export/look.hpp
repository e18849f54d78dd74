#pragma once

/// @file
/// @brief The words and colours a trader knows an event's impact and better/worse figures by,
/// as the window shows them on a light background; exports use them so a file looks like the
/// table it came from.

#include <cstdint>
#include <optional>
#include <string_view>

#include "fxcore/calendar_event.hpp"

namespace fxproduct {

/// @brief "High", "Medium", "Low", "Holiday"; empty for an unknown impact.
[[nodiscard]] constexpr std::string_view impact_word(fxcore::Impact impact) noexcept {
  switch (impact) {
    case fxcore::Impact::high:
      return "High";
    case fxcore::Impact::medium:
      return "Medium";
    case fxcore::Impact::low:
      return "Low";
    case fxcore::Impact::non_economic:
      return "Holiday";
    case fxcore::Impact::unknown:
      break;
  }
  return {};
}

/// @brief The impact's marker colour as 0xRRGGBB; nothing for an unknown impact.
[[nodiscard]] constexpr std::optional<std::uint32_t> impact_colour(fxcore::Impact impact) noexcept {
  switch (impact) {
    case fxcore::Impact::high:
      return 0xd55e00;
    case fxcore::Impact::medium:
      return 0xe69f00;
    case fxcore::Impact::low:
      return 0xf0e442;
    case fxcore::Impact::non_economic:
      return 0x9aa3ad;
    case fxcore::Impact::unknown:
      break;
  }
  return std::nullopt;
}

/// @brief The text colour of a figure the site marks better (blue) or worse (vermillion),
/// colour-blind safe, as 0xRRGGBB; nothing for an unmarked figure.
[[nodiscard]] constexpr std::optional<std::uint32_t> outcome_colour(
    fxcore::Outcome outcome) noexcept {
  switch (outcome) {
    case fxcore::Outcome::better:
      return 0x0072b2;
    case fxcore::Outcome::worse:
      return 0xd55e00;
    case fxcore::Outcome::none:
      break;
  }
  return std::nullopt;
}

/// @brief "better" or "worse"; empty for an unmarked figure.
[[nodiscard]] constexpr std::string_view outcome_word(fxcore::Outcome outcome) noexcept {
  return outcome == fxcore::Outcome::none ? std::string_view() : fxcore::to_string(outcome);
}

}  // namespace fxproduct
