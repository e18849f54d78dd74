/*
 * Puts Qt's time zone support behind standard library types. A conversion builds a date-time in
 * the source zone and reads it back in the target zone, so the date moves along with the clock:
 * 23:30 UTC becomes 00:30 of the next day one hour further east.
 */
#include "time_zones.hpp"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace fxcli {
namespace {

QTimeZone zone_named(std::string_view name) {
  // The length is passed along because a string view need not end in a null character.
  return QTimeZone(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
}

QDateTime moment(WallClock time, std::string_view zone) {
  const QDate date(static_cast<int>(time.date.year()),
                   static_cast<int>(static_cast<unsigned>(time.date.month())),
                   static_cast<int>(static_cast<unsigned>(time.date.day())));
  // Minutes since midnight, split into hour and minute: 810 gives 13:30. `QTime` is valid only for
  // values from 0 to 1439.
  const auto minutes_of_day = static_cast<int>(time.time_of_day.count());
  return QDateTime(date, QTime(minutes_of_day / 60, minutes_of_day % 60), zone_named(zone));
}

}  // namespace

bool is_known_zone(std::string_view zone) {
  if (zone.empty())
    return false;
  return QTimeZone::isTimeZoneIdAvailable(
      QByteArray(zone.data(), static_cast<qsizetype>(zone.size())));
}

std::string system_zone() {
  const QByteArray id = QTimeZone::systemTimeZoneId();
  return id.isEmpty() ? std::string("UTC") : id.toStdString();
}

WallClock convert_time(WallClock time, std::string_view from, std::string_view to) {
  using namespace std::chrono;
  const QDateTime shown = moment(time, from).toTimeZone(zone_named(to));
  const QDate shown_date = shown.date();
  const QTime shown_time = shown.time();
  return WallClock{year(shown_date.year()) / month(static_cast<unsigned>(shown_date.month())) /
                       day(static_cast<unsigned>(shown_date.day())),
                   minutes(shown_time.hour() * 60 + shown_time.minute())};
}

std::int64_t utc_seconds(WallClock time, std::string_view zone) {
  return moment(time, zone).toSecsSinceEpoch();
}

// The widget goes by Windows zone names, so "Europe/Berlin" becomes "W. Europe Standard Time".
// Without a counterpart the caller falls back to UTC.
std::optional<std::string> widget_zone_name(std::string_view zone) {
  const QByteArray windows =
      QTimeZone::ianaIdToWindowsId(QByteArray(zone.data(), static_cast<qsizetype>(zone.size())));
  if (windows.isEmpty())
    return std::nullopt;
  return windows.toStdString();
}

}  // namespace fxcli
