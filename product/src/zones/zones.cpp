#include "fxproduct/zones.hpp"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <cstdio>
#include <functional>
#include <string>
#include <unordered_map>

namespace fxproduct {
namespace {

using namespace std::chrono;

// Lets the cache be searched by a string_view, without making a string of it.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept {
    return std::hash<std::string_view>{}(name);
  }
};

QByteArray bytes(std::string_view text) {
  return {text.data(), static_cast<qsizetype>(text.size())};
}

// Zone names are path-like words of the database: letters, digits and "/_-+", no part empty or
// starting with a dot. Anything else never reaches the database, which reads files by name.
bool looks_like_zone_name(std::string_view name) {
  if (name.empty() || name.size() > 64)
    return false;
  bool part_start = true;
  for (const char c : name) {
    const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '+';
    if (c == '/') {
      if (part_start)
        return false;
      part_start = true;
      continue;
    }
    if (!word)
      return false;
    part_start = false;
  }
  return !part_start;
}

// At most a short prefix of a refused name, control and non-ASCII bytes shown as '?'.
std::string quoted_prefix(std::string_view text) {
  constexpr std::size_t longest = 40;
  std::string shown;
  for (const char c : text.substr(0, longest))
    shown += c >= 0x20 && c < 0x7f ? c : '?';
  if (text.size() > longest)
    shown += "...";
  return shown;
}

// Each thread keeps the zones it has named: building a zone from its name looks it up again
// every time, and a calendar converts every event's time. Only known zones are kept, so the
// cache holds at most the database's names.
QTimeZone zone_named(std::string_view name) {
  thread_local std::unordered_map<std::string, QTimeZone, NameHash, std::equal_to<>> known;
  if (const auto found = known.find(name); found != known.end())
    return found->second;
  QTimeZone zone(bytes(name));
  if (zone.isValid())
    known.emplace(std::string(name), zone);
  return zone;
}

QDate qt_date(year_month_day date) {
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

year_month_day std_date(QDate date) {
  return year(date.year()) / month(static_cast<unsigned>(date.month())) /
         day(static_cast<unsigned>(date.day()));
}

QDateTime moment(WallClock time, std::string_view zone) {
  const auto minutes_of_day = static_cast<int>(time.time_of_day.count());
  const QTime clock(minutes_of_day / 60, minutes_of_day % 60);
  const QTimeZone named = zone_named(zone);
  QDateTime at(qt_date(time.date), clock, named);
  if (at.isValid() || !named.isValid())
    return at;
  // A time the clocks skipped: read it with the offset in force before the change, so that
  // 02:30 on the night New York moves to summer time is 03:30 summer time.
  const QDateTime as_utc(qt_date(time.date), clock, QTimeZone::utc());
  const int offset_before = named.offsetFromUtc(as_utc.addDays(-1));
  return as_utc.addSecs(-offset_before).toTimeZone(named);
}

WallClock wall_clock(const QDateTime& at) {
  const QTime time = at.time();
  return {std_date(at.date()), minutes(time.hour() * 60 + time.minute())};
}

}  // namespace

bool is_known_zone(std::string_view zone) {
  return looks_like_zone_name(zone) && zone_named(zone).isValid();
}

std::string known_zone(std::string_view zone) {
  if (zone.empty())
    throw ZoneError("the time zone name is empty");
  if (!is_known_zone(zone))
    throw ZoneError("\"" + quoted_prefix(zone) + "\" is not a known time zone");
  return std::string(zone);
}

std::string system_zone() {
  const QByteArray id = QTimeZone::systemTimeZoneId();
  return id.isEmpty() ? std::string(utc_zone) : id.toStdString();
}

WallClock convert_time(WallClock time, std::string_view from, std::string_view to) {
  return wall_clock(moment(time, from).toTimeZone(zone_named(to)));
}

sys_seconds instant_of(WallClock time, std::string_view zone) {
  return sys_seconds(seconds(moment(time, zone).toSecsSinceEpoch()));
}

WallClock wall_clock_at(sys_seconds instant, std::string_view zone) {
  return wall_clock(
      QDateTime::fromSecsSinceEpoch(instant.time_since_epoch().count(), zone_named(zone)));
}

year_month_day today_in(std::string_view zone) {
  return wall_clock_at(floor<seconds>(system_clock::now()), zone).date;
}

std::optional<sys_seconds> release_instant(const fxcore::CalendarEvent& event,
                                           std::string_view page_zone) {
  if (!event.date || !event.date->ok() || !event.time_of_day)
    return std::nullopt;
  const QDateTime at = moment({*event.date, *event.time_of_day}, page_zone);
  if (!at.isValid())
    return std::nullopt;
  return sys_seconds(seconds(at.toSecsSinceEpoch()));
}

std::string iso_instant(sys_seconds instant) {
  const auto day = floor<days>(instant);
  const year_month_day date(day);
  const hh_mm_ss clock(instant - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::optional<std::string> widget_zone_name(std::string_view zone) {
  const QByteArray windows = QTimeZone::ianaIdToWindowsId(bytes(zone));
  if (windows.isEmpty())
    return std::nullopt;
  return windows.toStdString();
}

}  // namespace fxproduct
