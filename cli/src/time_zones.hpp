#pragma once

/// @file
/// @brief Time-zone names and conversions, from the system's time-zone database (through Qt
/// Core's `QTimeZone`, since the standard library in use has no zone database).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fxcli {

/// @brief A date with a time of day, in some zone's wall-clock time.
struct WallClock {
  std::chrono::year_month_day date;
  std::chrono::minutes time_of_day{0};

  friend bool operator==(const WallClock&, const WallClock&) = default;
};

/// @brief Whether `zone` names a zone the system knows ("Europe/London", "UTC").
[[nodiscard]] bool is_known_zone(std::string_view zone);

/// @brief The machine's own zone, by its IANA name ("UTC" when it has none).
[[nodiscard]] std::string system_zone();

/// @brief `time`, read in zone `from`, as the wall-clock time of zone `to`. A time that does not
/// exist in `from` (skipped by a clock change) is read as the moment just after the gap.
/// Both zones must be known.
[[nodiscard]] WallClock convert_time(WallClock time, std::string_view from, std::string_view to);

/// @brief `time`, read in zone `zone`, as seconds since the epoch (UTC).
[[nodiscard]] std::int64_t utc_seconds(WallClock time, std::string_view zone);

/// @brief UTC, by its IANA name and by the FX Street widget's name.
inline constexpr std::string_view utc_zone = "UTC";
inline constexpr std::string_view utc_widget_zone = "UTC";

/// @brief The name the FX Street calendar widget uses for `zone` ("Europe/London" gives "GMT
/// Standard Time"); nothing when the zone has none.
[[nodiscard]] std::optional<std::string> widget_zone_name(std::string_view zone);

}  // namespace fxcli
