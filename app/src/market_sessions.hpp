#pragma once

/// @file
/// @brief The four trading sessions of the currency market and whether each is open.

#include <QDateTime>
#include <QString>

#include <vector>

namespace fxdesk {

/// @brief One session and whether it is open at the moment asked about.
struct SessionState {
  QString name;  ///< "Sydney", "Tokyo", "London", "New York".
  bool open = false;
};

/// @brief The Sydney, Tokyo, London and New York sessions at `now`: each is open on its city's
/// working days during its usual hours in its city's own time (Sydney 07:00–16:00, Tokyo
/// 09:00–18:00, London 08:00–17:00, New York 08:00–17:00), so that summer time moves them as it
/// moves the city.
[[nodiscard]] std::vector<SessionState> market_sessions(const QDateTime& now);

}  // namespace fxdesk
