#pragma once

/// @file
/// @brief `AlertCenter`: the window's alerts, from the events the calendars show to a desktop
/// notification or the in-window banner.

#include <QObject>
#include <QString>

#include <memory>
#include <span>

#include "alert_engine.hpp"

class QSettings;
class QSystemTrayIcon;
class QTimer;

namespace fxdesk {

class AlertBanner;

/// @brief Runs an `AlertEngine` on a timer and shows each due alert with
/// `QSystemTrayIcon::showMessage`, or on `banner` where the desktop has no tray. The rule and the
/// alerts given are kept in `settings`, so that a restarted window does not repeat an alert.
class AlertCenter : public QObject {
  Q_OBJECT

 public:
  /// @brief Alerts on `clock`'s time, with the rule and the given alerts read from `settings`
  /// (which outlives the centre, as does `banner`).
  AlertCenter(AlertEngine::Clock clock, AlertEngine::ReleaseTime release_time, QSettings& settings,
              AlertBanner& banner, QObject* parent = nullptr);
  ~AlertCenter() override;

  /// @brief Takes in a calendar result just shown and gives any alert now due.
  void watch(std::span<const fxcore::CalendarEvent> events);
  /// @brief Gives the alerts due now.
  void poll();

  /// @brief The rule in force.
  [[nodiscard]] const AlertRule& rule() const noexcept { return engine_.rule(); }
  /// @brief Writes the release times of the alerts with `time_text` (the display zone's).
  void set_time_text(AlertEngine::TimeText time_text);
  /// @brief Whether each alert also sounds the desktop's bell.
  void set_sound(bool on) noexcept { sound_ = on; }
  [[nodiscard]] bool sound() const noexcept { return sound_; }

  /// @brief Replaces the rule and saves it.
  void set_rule(const AlertRule& rule);

 signals:
  /// @brief An alert has been shown.
  void alerted(const QString& title, const QString& text);

 private:
  AlertEngine engine_;
  QSettings& settings_;
  AlertBanner& banner_;
  QSystemTrayIcon* tray_ = nullptr;
  QTimer* timer_;
  bool sound_ = false;
};

}  // namespace fxdesk
