/*
 * Moves two event lists and their zones into one `SourceComparison`, then has the matcher pair
 * them there, each list read through a clock made from its own zone's id.
 */
#include "source_comparison.hpp"

#include <utility>

#include "fxproduct/comparison.hpp"

namespace fxdesk {
namespace {

matcher::ReleaseClock utc_clock(const QTimeZone& zone) {
  return fxproduct::release_clock(zone.id().toStdString());
}

}  // namespace

QDate listed_day(const fxcore::CalendarEvent& event) {
  // A date that is set but impossible, such as 30 February, counts as no date and gives the null
  // QDate.
  if (!event.date || !event.date->ok())
    return {};
  return {static_cast<int>(event.date->year()),
          static_cast<int>(static_cast<unsigned>(event.date->month())),
          static_cast<int>(static_cast<unsigned>(event.date->day()))};
}

SourceComparison compare_sources(fxcore::CalendarEvents forex_factory,
                                 const QTimeZone& forex_factory_zone,
                                 fxcore::CalendarEvents fx_street, const QTimeZone& fx_street_zone,
                                 const matcher::MatchOptions& options) {
  SourceComparison comparison{std::move(forex_factory),
                              forex_factory_zone,
                              std::move(fx_street),
                              fx_street_zone,
                              {},
                              options};
  // The parameters are moved from by now, so the matcher must read the lists from `comparison`.
  comparison.match =
      matcher::match_events(comparison.forex_factory, comparison.fx_street,
                            utc_clock(forex_factory_zone), utc_clock(fx_street_zone), options);
  return comparison;
}

}  // namespace fxdesk
