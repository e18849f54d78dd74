#pragma once

/// @file
/// @brief What a channel may send when: quiet hours in the trader's zone, and a rate limit.

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace fxproduct {

/// @brief A daily span of wall-clock time in a zone during which a channel stays silent
/// ("22:00-07:00" in Europe/London). A span whose end is before its start runs over midnight;
/// equal ends are no quiet time at all.
struct QuietHours {
  std::chrono::minutes start{0};
  std::chrono::minutes end{0};
  std::string zone = "UTC";

  /// @brief Whether `instant` falls inside the span (start included, end excluded).
  [[nodiscard]] bool contains(std::chrono::sys_seconds instant) const;
};

/// @brief Reads "HH:MM-HH:MM" in `zone`; throws std::invalid_argument naming what is wrong.
[[nodiscard]] QuietHours parse_quiet_hours(std::string_view text, std::string_view zone);

/// @brief At most `limit` sends in any `window` (a sliding window); a limit of 0 is no limit.
class RateLimit {
 public:
  explicit RateLimit(std::size_t limit = 0,
                     std::chrono::seconds window = std::chrono::minutes{1}) noexcept
      : limit_(limit), window_(window) {}

  /// @brief When a send may next go out at `now`: nothing when it may go at once, else the
  /// instant the oldest send in the window leaves it.
  [[nodiscard]] std::optional<std::chrono::sys_seconds> wait_until(std::chrono::sys_seconds now);
  /// @brief A send went out at `now`.
  void record(std::chrono::sys_seconds now);

 private:
  std::size_t limit_;
  std::chrono::seconds window_;
  std::deque<std::chrono::sys_seconds> sent_;
};

}  // namespace fxproduct
