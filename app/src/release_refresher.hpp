#pragma once

/// @file
/// @brief `ReleaseRefresher`: runs a calendar's refresh when its `RefreshScheduler` says so.

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

#include "fxcore/calendar_event.hpp"
#include "refresh_scheduler.hpp"

class QTimer;

namespace fxdesk {

/// @brief Looks every second whether the shown calendar is due for a refresh and starts it;
/// learns of every shown result (its events' release instants) and of failed ones.
class ReleaseRefresher : public QObject {
  Q_OBJECT

 public:
  /// @brief Starts the refresh; false when it could not start (a query of the area runs).
  using Refresh = std::function<bool()>;
  /// @brief The instant of an event's release; nothing without a clock time.
  using ReleaseTime =
      std::function<std::optional<std::chrono::sys_seconds>(const fxcore::CalendarEvent&)>;

  ReleaseRefresher(RefreshScheduler::Clock clock, ReleaseTime release_time, Refresh refresh,
                   QObject* parent = nullptr);

  /// @brief A result has been shown: plans the next looks. An empty result counts as a failed
  /// refresh when this refresher started the query.
  void shown(const fxcore::CalendarEvents& events);
  /// @brief Turns refreshing at release times on or off.
  void set_enabled(bool enabled);
  [[nodiscard]] bool enabled() const noexcept { return scheduler_.enabled(); }
  /// @brief When the next refresh is planned; nothing when none is or refreshing is off.
  [[nodiscard]] std::optional<std::chrono::sys_seconds> next_refresh() const {
    return scheduler_.next_refresh();
  }
  /// @brief "Next refresh 14:32:20", or "" when none is planned.
  [[nodiscard]] QString status_text() const;
  /// @brief Looks once whether a refresh is due, and starts it (the timer calls this).
  void check();

 signals:
  /// @brief The planned refresh changed; `text` as `status_text`.
  void status_changed(const QString& text);

 private:
  RefreshScheduler::Clock clock_;
  RefreshScheduler scheduler_;
  ReleaseTime release_time_;
  Refresh refresh_;
  QTimer* timer_;
};

}  // namespace fxdesk
