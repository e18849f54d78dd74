#pragma once

/// @file
/// @brief `SourceComparison`: both sites' events of one period, paired release by release.

#include <QDate>
#include <QTimeZone>

#include "fxcore/calendar_event.hpp"
#include "matcher/matcher.hpp"

namespace fxdesk {

/// @brief The Forex Factory and FX Street events of one period with the zones their times are
/// written in, and the matcher's pairing of them.
struct SourceComparison {
  fxcore::CalendarEvents forex_factory;  ///< As the Forex Factory page lists them.
  QTimeZone forex_factory_zone;          ///< The zone of their times (the page zone).
  fxcore::CalendarEvents fx_street;      ///< As the FX Street widget lists them.
  QTimeZone fx_street_zone;              ///< The zone of their times (the widget zone asked for).
  matcher::MatchResult match;            ///< Every release once, in order of release time.
  matcher::MatchOptions options;         ///< The tolerances the pairing used.
};

/// @brief The day `event` is listed on; invalid when the page gave no date.
[[nodiscard]] QDate listed_day(const fxcore::CalendarEvent& event);

/// @brief Pairs `forex_factory` (times in `forex_factory_zone`) with `fx_street` (times in
/// `fx_street_zone`), both brought to UTC first.
[[nodiscard]] SourceComparison compare_sources(fxcore::CalendarEvents forex_factory,
                                               const QTimeZone& forex_factory_zone,
                                               fxcore::CalendarEvents fx_street,
                                               const QTimeZone& fx_street_zone,
                                               const matcher::MatchOptions& options = {});

}  // namespace fxdesk
