/*
 * Matches the Forex Factory and FX Street events and puts the outcome into one sentence.
 * compare_sources stores both lists, their zones and the options beside the match, so the result
 * can be read on its own. If a site failed, the match stays empty and summary names that site
 * instead of giving a result.
 */
#include "fxproduct/comparison.hpp"

#include <utility>

#include "fxproduct/zones.hpp"

namespace fxproduct {

std::string SourceComparison::summary() const {
  if (failed.forex_factory && failed.fx_street)
    return "Neither Forex Factory nor FX Street could be read: nothing was compared";
  if (failed.forex_factory)
    return "Forex Factory could not be read: nothing was compared";
  if (failed.fx_street)
    return "FX Street could not be read: nothing was compared";
  return match.summary.text();
}

// The returned function owns its copy of the zone, so it may outlive the caller's string. An event
// without a release instant yields nullopt rather than a made-up time.
matcher::ReleaseClock release_clock(std::string zone) {
  return
      [zone = std::move(zone)](const fxcore::CalendarEvent& event) -> std::optional<std::int64_t> {
        const auto instant = release_instant(event, zone);
        if (!instant)
          return std::nullopt;
        return instant->time_since_epoch().count();
      };
}

SourceComparison compare_sources(fxcore::CalendarEvents forex_factory,
                                 std::string forex_factory_zone, fxcore::CalendarEvents fx_street,
                                 std::string fx_street_zone, const matcher::MatchOptions& options,
                                 SiteFailures failed) {
  // The lists and zones are moved from here on, so the matching below has to read them from
  // `comparison`, not from the parameters.
  SourceComparison comparison{std::move(forex_factory),
                              std::move(forex_factory_zone),
                              std::move(fx_street),
                              std::move(fx_street_zone),
                              {},
                              options,
                              failed};
  // Matching against a failed site's list would make the other site's events look unmatched.
  if (failed.any())
    return comparison;
  comparison.match = matcher::match_events(comparison.forex_factory, comparison.fx_street,
                                           release_clock(comparison.forex_factory_zone),
                                           release_clock(comparison.fx_street_zone), options);
  return comparison;
}

}  // namespace fxproduct
