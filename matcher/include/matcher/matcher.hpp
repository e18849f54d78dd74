#pragma once

/// @file
/// @brief Pairs the events of Forex Factory and FX Street for one period, release by release,
/// and says where the two sites disagree.
///
/// @code
///   // Both sites' times to UTC first: the caller knows each page's zone.
///   const matcher::ReleaseClock forex_factory_utc = matcher::fixed_offset_clock(-5h);
///   const matcher::ReleaseClock fx_street_utc = matcher::fixed_offset_clock(-5h);
///   const matcher::MatchResult result =
///       matcher::match_events(ff_events, fxs_events, forex_factory_utc, fx_street_utc);
///   std::cout << result.summary.text() << '\n';  // "212 paired, 9 only on ..., 6 disagree"
/// @endcode
///
/// Two events are candidates for the same release when they have the same currency, their
/// release times (brought to one clock) lie within `MatchOptions::search_window` of each other,
/// the countries their names or flags give do not differ, and their names are alike: names are
/// cut into words, the usual abbreviations and spellings are brought to one form ("m/m" and
/// "(MoM)", "CPI" and "Consumer Price Index", "Non-Farm Employment Change" and "Nonfarm
/// Payrolls", "Prelim", "Preliminary" and "Flash", ...), and the words of both are compared
/// (Dice coefficient). Words that make a different release ("Core"; the period "m/m", "y/y",
/// "q/q"; the stage "Prelim" or "Final"; the sector "Manufacturing", "Services", ...) must agree
/// outright where both names give one. Pairs are then taken best first (most alike names, then
/// nearest times, then page order), each event in at most one pair; whatever is left is listed as
/// found on one site only.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fxcore/calendar_event.hpp"

namespace matcher {

/// @brief An event's release time on one clock shared by both sites (for instance UTC seconds
/// since the epoch); nothing when the event has no date or no time.
using ReleaseClock = std::function<std::optional<std::int64_t>(const fxcore::CalendarEvent&)>;

/// @brief A clock for a page whose wall-clock times are `utc_offset` ahead of UTC (New York in
/// winter: -5h): the event's `local_start()` minus the offset, in seconds since the epoch.
[[nodiscard]] ReleaseClock fixed_offset_clock(std::chrono::minutes utc_offset);

/// @brief How close two events must be.
struct MatchOptions {
  /// @brief Times further apart than this make a paired release disagree on its time.
  std::chrono::seconds time_tolerance = std::chrono::minutes(5);
  /// @brief Events further apart than this are never the same release.
  std::chrono::seconds search_window = std::chrono::hours(6);
  /// @brief The least name similarity (0..1) for two events to be the same release.
  double minimum_similarity = 0.6;
};

/// @brief A way in which the two sites' listings of one release disagree.
enum class Difference : std::uint8_t {
  time = 1,      ///< release times further apart than the tolerance
  forecast = 2,  ///< both give a forecast (consensus), and they differ
  actual = 4,    ///< both have released the actual, and they differ
};

/// @brief One release: a pair, or an event found on one site only.
struct Release {
  /// @brief Index of the event in the Forex Factory list; nothing when only FX Street lists it.
  std::optional<std::size_t> forex_factory;
  /// @brief Index of the event in the FX Street list; nothing when only Forex Factory lists it.
  std::optional<std::size_t> fx_street;
  /// @brief How alike the two names are (0..1); 0 for an event on one site only.
  double name_similarity = 0;
  /// @brief FX Street's time minus Forex Factory's, in seconds, when both have one.
  std::optional<std::int64_t> time_difference;
  /// @brief The `Difference`s of the pair, as bits.
  unsigned differences = 0;

  [[nodiscard]] bool paired() const noexcept { return forex_factory && fx_street; }
  [[nodiscard]] bool has(Difference difference) const noexcept {
    return (differences & static_cast<unsigned>(difference)) != 0;
  }
  /// @brief Whether the pair disagrees in any way.
  [[nodiscard]] bool disagrees() const noexcept { return differences != 0; }
};

/// @brief The counts of a match.
struct MatchSummary {
  std::size_t paired = 0;
  std::size_t only_forex_factory = 0;
  std::size_t only_fx_street = 0;
  /// @brief Pairs with at least one difference.
  std::size_t disagree = 0;

  /// @brief "212 paired, 9 only on Forex Factory, 4 only on FX Street, 6 disagree".
  [[nodiscard]] std::string text() const;
  friend bool operator==(const MatchSummary&, const MatchSummary&) = default;
};

/// @brief Every release of the period: the pairs and the events found on one site only, in
/// order of release time (undated ones last), each event of both lists exactly once.
struct MatchResult {
  std::vector<Release> releases;
  MatchSummary summary;
};

/// @brief Pairs `forex_factory` events with `fx_street` events of the same release.
/// Deterministic: the same lists give the same result, whatever the ties.
[[nodiscard]] MatchResult match_events(std::span<const fxcore::CalendarEvent> forex_factory,
                                       std::span<const fxcore::CalendarEvent> fx_street,
                                       const ReleaseClock& forex_factory_clock,
                                       const ReleaseClock& fx_street_clock,
                                       const MatchOptions& options = {});

/// @brief How alike two event names are, 0 (not the same release) to 1 (the same words once
/// abbreviations are brought to one form). Country adjectives ("German", "French") must agree;
/// so must "Core", and the period ("m/m", "y/y", "q/q"), stage and sector where both give one.
[[nodiscard]] double name_similarity(std::string_view left, std::string_view right);

}  // namespace matcher
