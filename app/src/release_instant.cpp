#include "release_instant.hpp"

#include <QDateTime>

namespace fxdesk {

std::optional<std::chrono::sys_seconds> release_instant(const fxcore::CalendarEvent& event,
                                                        const QTimeZone& page_zone) {
  const auto start = event.local_start();
  if (!start)
    return std::nullopt;
  const auto day = std::chrono::floor<std::chrono::days>(*start);
  const std::chrono::year_month_day date{day};
  const auto seconds = (*start - day).count();
  const QDateTime at(QDate(static_cast<int>(date.year()), static_cast<int>(unsigned(date.month())),
                           static_cast<int>(unsigned(date.day()))),
                     QTime(0, 0).addSecs(static_cast<int>(seconds)), page_zone);
  if (!at.isValid())
    return std::nullopt;
  return std::chrono::sys_seconds{std::chrono::seconds{at.toSecsSinceEpoch()}};
}

}  // namespace fxdesk
