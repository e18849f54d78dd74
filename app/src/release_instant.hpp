#pragma once

/// @file
/// @brief The instant of an event's release, from the page's wall-clock time and its zone.

#include <QTimeZone>

#include <chrono>
#include <optional>

#include "fxcore/calendar_event.hpp"

namespace fxdesk {

/// @brief The instant `event` is released when its page writes times in `page_zone`; nothing
/// for an event without a date and clock time.
[[nodiscard]] std::optional<std::chrono::sys_seconds> release_instant(
    const fxcore::CalendarEvent& event, const QTimeZone& page_zone);

}  // namespace fxdesk
