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
/// and the countries their names or flags give do not differ. An event without a time (all
/// day, tentative) is a candidate for the events of its day, whatever their hour.
///
/// Whether two candidates are one release is decided in this order:
/// 1. the catalogue of recurring indicators (`matcher/indicator_catalogue.hpp`): two titles of
///    one indicator are the same release ("Federal Funds Rate" and "Fed Interest Rate
///    Decision"), titles of two different indicators never are ("Core CPI y/y" and "Consumer
///    Price Index Core s.a");
/// 2. the rule of the release's kind: a speech by its speaker and bank ("FOMC Member Waller
///    Speaks" and "Fed's Waller speech"), an auction by its tenor ("10-y Bond Auction" and
///    "10-Year Note Auction"), a rate decision by its bank and rate, a holiday by its currency
///    and day;
/// 3. the names' words: cut into words, the usual abbreviations and spellings brought to one
///    form ("m/m" and "(MoM)", "CPI" and "Consumer Price Index", "Prelim" and "Flash", survey
///    sponsors left out), and compared (Dice coefficient). Words that make a different release
///    ("Core", which for Japan means without fresh food only; the period "m/m", "y/y", "q/q";
///    the stage; the sector; "s.a." and "n.s.a."; the currency of a trade balance) must agree
///    where both names give one.
///
/// Pairs are then taken best first: by how sure the decision is, how alike the names are, how
/// many qualifiers both give alike, how many figures agree, whether a name without a qualifier
/// gets the usual one (seasonally adjusted; the event's own currency), the nearest time, and
/// last the events' own content. Never by page order: the same events in any order give the
/// same pairs.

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
#include "matcher/export.hpp"
#include "matcher/indicator_catalogue.hpp"

namespace matcher {

/// @brief An event's release time on one clock shared by both sites (for instance UTC seconds
/// since the epoch); nothing when the event has no date or no time.
using ReleaseClock = std::function<std::optional<std::int64_t>(const fxcore::CalendarEvent&)>;

/// @brief A clock for a page whose wall-clock times are `utc_offset` ahead of UTC (New York in
/// winter: -5h): the event's `local_start()` minus the offset, in seconds since the epoch.
[[nodiscard]] FXMATCH_API ReleaseClock fixed_offset_clock(std::chrono::minutes utc_offset);

/// @brief How close two events must be.
struct MatchOptions {
  /// @brief Times further apart than this make a paired release disagree on its time.
  std::chrono::seconds time_tolerance = std::chrono::minutes(5);
  /// @brief Events further apart than this are never the same release.
  std::chrono::seconds search_window = std::chrono::hours(6);
  /// @brief The least name similarity (0..1) for two events to be the same release.
  double minimum_similarity = 0.6;
  /// @brief At most this many events of the other site near in time are weighed for one event
  /// by name, besides every event with the same indicator and time (which are always weighed).
  /// A bound for hostile pages: a real calendar lists a few dozen events of one currency within
  /// the search window.
  std::size_t candidates_per_event = 256;
};

/// @brief What decided that two events are one release.
enum class MatchBasis : std::uint8_t {
  none,       ///< not a pair
  catalogue,  ///< both titles belong to one indicator of the catalogue
  kind_rule,  ///< the same speaker, tenor, bank's rate or holiday
  words,      ///< the names' words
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
  /// @brief What made the pair; `MatchBasis::none` for an event on one site only.
  MatchBasis basis = MatchBasis::none;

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
  [[nodiscard]] FXMATCH_API std::string text() const;
  friend bool operator==(const MatchSummary&, const MatchSummary&) = default;
};

/// @brief Every release of the period: the pairs and the events found on one site only, in
/// order of release time (undated ones last), each event of both lists exactly once.
struct MatchResult {
  std::vector<Release> releases;
  MatchSummary summary;
};

/// @brief Pairs `forex_factory` events with `fx_street` events of the same release.
/// Deterministic: the same lists give the same pairs whatever their order (events that differ
/// in nothing are interchangeable); the releases come in order of release time.
[[nodiscard]] FXMATCH_API MatchResult match_events(
    std::span<const fxcore::CalendarEvent> forex_factory,
    std::span<const fxcore::CalendarEvent> fx_street, const ReleaseClock& forex_factory_clock,
    const ReleaseClock& fx_street_clock, const MatchOptions& options = {});

/// @brief How alike two event names are by their words alone, 0 (not the same release) to 1
/// (the same words once abbreviations are brought to one form). Country adjectives ("German",
/// "French") must agree; so must "Core", and the period ("m/m", "y/y", "q/q"), stage, sector,
/// seasonal adjustment and figure currency where both give one.
[[nodiscard]] FXMATCH_API double name_similarity(std::string_view left, std::string_view right);

}  // namespace matcher
