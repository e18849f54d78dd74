#pragma once

/// @file
/// @brief The days a calendar query covers, as the store compares them between refreshes.

#include <chrono>
#include <optional>
#include <span>

#include "fxcore/calendar_event.hpp"
#include "fxstore/event_store.hpp"

namespace fxdesk {

/// @brief `day` alone.
[[nodiscard]] fxstore::Period day_period(fxcore::EventSource source,
                                         std::chrono::year_month_day day);
/// @brief The calendar week holding `day`, Sunday to Saturday, as Forex Factory shows weeks.
[[nodiscard]] fxstore::Period week_period(fxcore::EventSource source,
                                          std::chrono::year_month_day day);
/// @brief The month holding `day`, first to last day.
[[nodiscard]] fxstore::Period month_period(fxcore::EventSource source,
                                           std::chrono::year_month_day day);
/// @brief The first to the last dated day of `events`; nothing when none is dated.
[[nodiscard]] std::optional<fxstore::Period> period_spanning(
    fxcore::EventSource source, std::span<const fxcore::CalendarEvent> events);

}  // namespace fxdesk
