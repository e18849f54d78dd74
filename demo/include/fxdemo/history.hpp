#pragma once

/// @file
/// @brief Past releases of the demo's indicators, for filling an event store on first use so
/// that an indicator's history can be shown offline.
///
/// Each indicator is released on a fixed schedule (monthly on the same weekday of the month,
/// weekly, quarterly, or at eight rate meetings a year) and its figures follow a slow cycle plus
/// noise; forecasts stay close to the actuals but now and then miss by far, and a previous figure
/// is sometimes revised. A release depends only on the seed, the source, the indicator and its
/// day: the same days give the same events whatever range they are asked in.
///
/// @code
///   using namespace std::chrono;
///   const auto past = fxdemo::two_years_of_releases(fxcore::EventSource::forex_factory,
///                                                   2026y / March / 1);
///   store.import_releases(past, now);
/// @endcode
///
/// These series are drawn independently of the generated calendar pages: the pages choose their
/// own figures for the days they show. Fill a store only with days before the first day the
/// window shows, so an indicator is not listed twice for one day.

#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fxcore/calendar_event.hpp"

namespace fxdemo {

/// @brief The releases with figures of the demo calendar's indicators (FX Street: also of the
/// minor currencies its widget shows) from `first` to `last`, both included, by day and time,
/// written as `source` writes them ("8:30am" or "08:30"). Speeches, meetings and holidays, which
/// carry no figures, are left out. Every event has an actual figure; none has a page id.
[[nodiscard]] std::vector<fxcore::CalendarEvent> release_history(fxcore::EventSource source,
                                                                 std::chrono::year_month_day first,
                                                                 std::chrono::year_month_day last,
                                                                 std::uint32_t seed = 1);

/// @brief Whether the schedule `release_history` follows releases the demo calendar's indicator
/// `name` of `currency` on `day`: a monthly indicator on one day of each month, a weekly one on
/// its weekday, a quarterly one and a rate decision in their months only. False for a name the
/// calendar does not have, and for speeches, meetings and holidays, which follow no schedule.
/// The calendar pages choose their days' releases by it, so that a page and the history agree.
[[nodiscard]] bool is_release_day(std::string_view currency, std::string_view name,
                                  std::chrono::year_month_day day);

/// @brief `release_history` of the two years before `before` (the day before it is the last).
[[nodiscard]] std::vector<fxcore::CalendarEvent> two_years_of_releases(
    fxcore::EventSource source, std::chrono::year_month_day before, std::uint32_t seed = 1);

}  // namespace fxdemo
