#pragma once

/// @file
/// @brief Time zones by their IANA names, from the system's zone database (through Qt Core's
/// `QTimeZone`, since the standard library in use has no zone database): which names are known,
/// moving a wall-clock time between zones, and the instant of a release.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fxcore/calendar_event.hpp"

namespace fxproduct {

/// @brief A date with a time of day, in some zone's wall-clock time.
struct WallClock {
  std::chrono::year_month_day date;
  std::chrono::minutes time_of_day{0};

  friend bool operator==(const WallClock&, const WallClock&) = default;
};

/// @brief A zone name the system's zone database does not know, or an empty one.
class ZoneError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// @brief The zone Forex Factory pages write their times in unless the trader chooses another:
/// the site's own, whatever the machine's zone.
inline constexpr std::string_view default_page_zone = "America/New_York";

/// @brief UTC, by its IANA name and by the FX Street widget's name.
inline constexpr std::string_view utc_zone = "UTC";
inline constexpr std::string_view utc_widget_zone = "UTC";

/// @brief Whether `zone` names a zone of the system's database: canonical names
/// ("Europe/London") and aliases ("Etc/UTC", "GMT", "US/Eastern", "EST5EDT") alike. The empty
/// name, and names that are not zone names ("../x", " UTC"), are not.
[[nodiscard]] bool is_known_zone(std::string_view zone);

/// @brief `zone` when it is known; throws `ZoneError` naming it otherwise.
[[nodiscard]] std::string known_zone(std::string_view zone);

/// @brief The machine's own zone, by its IANA name ("UTC" when it has none).
[[nodiscard]] std::string system_zone();

/// @brief `time`, read in zone `from`, as the wall-clock time of zone `to`. A time that does not
/// exist in `from` (skipped by a clock change) is read with the offset in force before the
/// change: 02:30 on the night New York moves to summer time is 03:30 summer time.
/// Both zones must be known.
[[nodiscard]] WallClock convert_time(WallClock time, std::string_view from, std::string_view to);

/// @brief `time`, read in zone `zone`, as an instant.
[[nodiscard]] std::chrono::sys_seconds instant_of(WallClock time, std::string_view zone);

/// @brief The wall-clock time of zone `zone` at `instant`.
[[nodiscard]] WallClock wall_clock_at(std::chrono::sys_seconds instant, std::string_view zone);

/// @brief The day it is now in zone `zone`.
[[nodiscard]] std::chrono::year_month_day today_in(std::string_view zone);

/// @brief The instant `event` is released when its page writes times in `page_zone`; nothing
/// for an event without a date and clock time.
[[nodiscard]] std::optional<std::chrono::sys_seconds> release_instant(
    const fxcore::CalendarEvent& event, std::string_view page_zone);

/// @brief "2026-03-02T13:30:00Z": `instant` in ISO 8601, in UTC.
[[nodiscard]] std::string iso_instant(std::chrono::sys_seconds instant);

/// @brief The name the FX Street calendar widget uses for `zone` ("Europe/London" gives "GMT
/// Standard Time"); nothing when the zone has none.
[[nodiscard]] std::optional<std::string> widget_zone_name(std::string_view zone);

}  // namespace fxproduct
