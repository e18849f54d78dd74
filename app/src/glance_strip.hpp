#pragma once

/// @file
/// @brief `GlanceStrip`: the time, the market sessions and the next releases at a glance.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "event_table_model.hpp"

class QLabel;
class QTimer;

namespace fxdesk {

class DisplayZones;
class ElidingLabel;
class EventsPanel;
struct Theme;

/// @brief A strip above the tabs: the current time in the display zone, the four market
/// sessions (open ones marked), and the next releases that pass the filters of a calendar's
/// table, each with its time in the display zone and a countdown ("USD CPI m/m 14:30 in 12
/// min"). It follows the table's filters and results and ticks every few seconds.
class GlanceStrip : public QWidget {
  Q_OBJECT

 public:
  /// @brief How many releases the strip names at most.
  static constexpr int shown_releases = 4;

  /// @brief A strip in the zones of `zones`, which outlives it.
  GlanceStrip(const DisplayZones& zones, QWidget* parent = nullptr);

  /// @brief Takes its releases from `panel` (rows passing its filters) from now on.
  void follow(EventsPanel& panel);
  /// @brief Reads the time from `clock` from now on.
  void set_clock(WallClock clock);
  /// @brief Brings the strip up to date now.
  void update_now();
  /// @brief Follows the light or dark theme.
  void set_theme(const Theme& theme);

  /// @brief "14:02 GMT".
  [[nodiscard]] QString clock_text() const;
  /// @brief "Sydney", "Tokyo", ... for the sessions open now.
  [[nodiscard]] QStringList open_sessions() const;
  /// @brief The releases named, soonest first ("USD CPI m/m 13:30 in 12 min").
  [[nodiscard]] QStringList next_releases() const { return releases_; }

 private:
  const DisplayZones& zones_;
  EventsPanel* panel_ = nullptr;
  WallClock clock_;
  QLabel* time_;
  QLabel* sessions_;
  ElidingLabel* next_;
  QTimer* ticker_;
  QStringList open_;
  QStringList releases_;
};

}  // namespace fxdesk
