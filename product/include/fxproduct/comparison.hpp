#pragma once

/// @file
/// @brief Both calendars of one period, paired release by release: the one home of the "Both
/// sources" comparison every front end shows.

#include <optional>
#include <string>

#include "fxcore/calendar_event.hpp"
#include "matcher/matcher.hpp"

namespace fxproduct {

/// @brief Which site's fetch failed, if any.
struct SiteFailures {
  bool forex_factory = false;
  bool fx_street = false;

  [[nodiscard]] bool any() const noexcept { return forex_factory || fx_street; }
};

/// @brief The Forex Factory and FX Street events of one period with the zones their times are
/// written in, and the matcher's pairing of them.
struct SourceComparison {
  fxcore::CalendarEvents forex_factory;  ///< As the Forex Factory page lists them.
  std::string forex_factory_zone;        ///< The zone of their times (the page zone).
  fxcore::CalendarEvents fx_street;      ///< As the FX Street widget lists them.
  std::string fx_street_zone;            ///< The zone of their times (the zone asked for).
  /// @brief Every release once, in order of release time; no release at all when a site failed,
  /// since the other's would all look "only on" it.
  matcher::MatchResult match;
  matcher::MatchOptions options;  ///< The tolerances the pairing used.
  SiteFailures failed;

  /// @brief "212 paired, 9 only on Forex Factory, 4 only on FX Street, 6 disagree", or which
  /// site could not be read ("FX Street could not be read: nothing was compared").
  [[nodiscard]] std::string summary() const;
};

/// @brief The instant of an event's release, in seconds since the epoch, for events whose times
/// are written in `zone`: the matcher's clock for one site.
[[nodiscard]] matcher::ReleaseClock release_clock(std::string zone);

/// @brief Pairs `forex_factory` (times in `forex_factory_zone`) with `fx_street` (times in
/// `fx_street_zone`), both brought to UTC first. When `failed` names a site, nothing is paired
/// and nothing is listed as missing.
[[nodiscard]] SourceComparison compare_sources(fxcore::CalendarEvents forex_factory,
                                               std::string forex_factory_zone,
                                               fxcore::CalendarEvents fx_street,
                                               std::string fx_street_zone,
                                               const matcher::MatchOptions& options = {},
                                               SiteFailures failed = {});

}  // namespace fxproduct
