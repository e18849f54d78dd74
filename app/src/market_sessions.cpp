/*
 * Works out which sessions of a fixed table are open by converting the given moment to each city's
 * local time and testing the weekday and hour there.
 */
#include "market_sessions.hpp"

#include <QTimeZone>

namespace fxdesk {
namespace {

struct Session {
  const char* name;
  const char* zone;
  int opens_at_hour;
  int closes_at_hour;
};

constexpr Session sessions[] = {
    {"Sydney", "Australia/Sydney", 7, 16},
    {"Tokyo", "Asia/Tokyo", 9, 18},
    {"London", "Europe/London", 8, 17},
    {"New York", "America/New_York", 8, 17},
};

}  // namespace

std::vector<SessionState> market_sessions(const QDateTime& now) {
  std::vector<SessionState> states;
  for (const Session& session : sessions) {
    const QDateTime local = now.toTimeZone(QTimeZone(session.zone));
    const int weekday = local.date().dayOfWeek();
    const int hour = local.time().hour();
    // Weekdays run from 1, Monday, to 7, Sunday. The closing hour is excluded: London is open at
    // 16:59 and closed at 17:00.
    states.push_back({QString::fromLatin1(session.name), weekday <= 5 &&
                                                             hour >= session.opens_at_hour &&
                                                             hour < session.closes_at_hour});
  }
  return states;
}

}  // namespace fxdesk
