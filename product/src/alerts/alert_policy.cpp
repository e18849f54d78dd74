/*
 * Decides when sending has to wait: during quiet hours, read from the wall clock of a zone, or
 * when a sliding window already holds its full number of sends. RateLimit only counts what it is
 * told, so a caller asks wait_until first and calls record for each send.
 */
#include "fxproduct/alert_policy.hpp"

#include <charconv>
#include <stdexcept>

#include "fxproduct/zones.hpp"

namespace fxproduct {
namespace {

using namespace std::chrono;

// "07:30" as minutes after midnight.
minutes clock_time(std::string_view text) {
  // The -1 values fail the range check below, so a wrong shape and a wrong number end in the same
  // refusal. Both reads must use up their digits: "7a:30" stops after one character and is
  // refused.
  int hour = -1;
  int minute = -1;
  const char* end = text.data() + text.size();
  if (text.size() == 5 && text[2] == ':') {
    const auto hours_read = std::from_chars(text.data(), text.data() + 2, hour);
    const auto minutes_read = std::from_chars(text.data() + 3, end, minute);
    if (hours_read.ptr != text.data() + 2 || minutes_read.ptr != end)
      hour = -1;
  }
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
    throw std::invalid_argument("quiet hours are written HH:MM-HH:MM, such as 22:00-07:00");
  return hours{hour} + minutes{minute};
}

}  // namespace

bool QuietHours::contains(sys_seconds instant) const {
  // Equal ends mean no quiet hours, not a whole day.
  if (start == end)
    return false;
  const minutes now = wall_clock_at(instant, zone).time_of_day;
  if (start < end)
    return now >= start && now < end;
  // The span runs over midnight: with 22:00-07:00, 23:30 and 06:59 are inside, 07:00 is not.
  return now >= start || now < end;
}

QuietHours parse_quiet_hours(std::string_view text, std::string_view zone) {
  const auto dash = text.find('-');
  if (dash == std::string_view::npos)
    throw std::invalid_argument("quiet hours are written HH:MM-HH:MM, such as 22:00-07:00");
  QuietHours quiet;
  quiet.start = clock_time(text.substr(0, dash));
  quiet.end = clock_time(text.substr(dash + 1));
  quiet.zone = known_zone(zone);
  return quiet;
}

std::optional<sys_seconds> RateLimit::wait_until(sys_seconds now) {
  // Sends are recorded in time order, so the oldest is at the front. With a limit of 2, a window
  // of 60 seconds and sends at 0 and 10, asking at 30 answers 60; at 60 the first has left and
  // nothing has to wait. A limit of 0 means no limit.
  while (!sent_.empty() && sent_.front() + window_ <= now)
    sent_.pop_front();
  if (limit_ == 0 || sent_.size() < limit_)
    return std::nullopt;
  return sent_.front() + window_;
}

void RateLimit::record(sys_seconds now) {
  if (limit_ != 0)
    sent_.push_back(now);
}

}  // namespace fxproduct
