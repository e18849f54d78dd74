#pragma once

/// @file
/// @brief `ReleaseTracking`: what the window adds to its calendars for following releases over
/// time: the event store, the changes since the window opened, refreshes at release times, an
/// indicator's history and alerts.

#include <QObject>
#include <QString>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "alert_engine.hpp"
#include "fxcore/calendar_event.hpp"
#include "window_store.hpp"

class QAction;
class QDockWidget;
class QLabel;
class QMainWindow;
class QSettings;

namespace fxdesk {

class AlertBanner;
class AlertCenter;
class AlertHistoryPanel;
class CalendarRecorder;
class ChangeLog;
class ChangesPanel;
class DataSource;
class DisplayZones;
class ElidingLabel;
class EventsPanel;
class ForexCalendarView;
class HistoryPane;
class ReleaseRefresher;
class StreetCalendarView;
struct Theme;

/// @brief Where the tracking keeps its data, and the clock it runs on.
struct ReleaseTrackingOptions {
  /// @brief The store's file; `WindowStore::default_path()` when empty.
  std::filesystem::path store_path;
  /// @brief The time of the alerts and the refreshes; the system clock when empty.
  std::function<std::chrono::sys_seconds()> clock;
};

/// @brief Installed once on the main window: every calendar result of both calendars is saved
/// in the event store on its query's thread; changed rows carry a marker with the old values in
/// the tooltip; the "Changes" panel lists the changes since the window opened and the status
/// line says "3 changes since 14:02"; each calendar refreshes itself shortly after its events'
/// release times (unless turned off) and the status line shows the next refresh; selecting an
/// event shows its history in the "History" panel; alerts come before and at the releases the
/// trader follows. On the demo source the store is filled with two years of past releases on
/// first use. Settings (refresh on or off, the alert rule, the alerts given) are kept in the
/// window's settings file.
class ReleaseTracking : public QObject {
  Q_OBJECT

 public:
  ReleaseTracking(QMainWindow& window, DataSource& source, DisplayZones& zones,
                  ForexCalendarView& forex, StreetCalendarView& street,
                  ReleaseTrackingOptions options = {});
  ~ReleaseTracking() override;

  /// @brief The store, or null when none could be opened.
  [[nodiscard]] const std::shared_ptr<WindowStore>& store() const noexcept { return store_; }
  /// @brief The facts of the store in use, or why there are none.
  [[nodiscard]] StoreFacts store_facts() const;
  /// @brief Keeps releases in the store at `path` from now on (a query already running still
  /// saves into the one it started with); `message` says what went wrong, if anything.
  void use_store(const std::filesystem::path& path);
  [[nodiscard]] ChangeLog& change_log() noexcept { return *log_; }
  [[nodiscard]] ChangesPanel& changes_panel() noexcept { return *changes_panel_; }
  [[nodiscard]] HistoryPane& history() noexcept { return *history_; }
  [[nodiscard]] AlertCenter& alerts() noexcept { return *alerts_; }
  [[nodiscard]] AlertBanner& banner() noexcept { return *banner_; }
  /// @brief Every alert given since the window opened.
  [[nodiscard]] AlertHistoryPanel& alert_history() noexcept { return *alert_history_; }
  [[nodiscard]] ReleaseRefresher& refresher(fxcore::EventSource source) noexcept;
  /// @brief The status line's text: "3 changes since 14:02 · Next refresh 14:32:20".
  [[nodiscard]] QString status_text() const;

  /// @brief Turns refreshing at release times on or off, and keeps the choice.
  void set_refresh_at_release(bool on);
  /// @brief Shows the history of `event`'s indicator (same source, currency and name).
  void show_history_of(const fxcore::CalendarEvent& event);
  /// @brief Follows the light or dark theme.
  void set_theme(const Theme& theme);
  /// @brief Fills the store with the demo's past releases when the source is the demo and the
  /// store has none yet (in the background); `history_filled` follows.
  void fill_demo_history_if_needed();

 signals:
  /// @brief One line for the messages panel ("The event store ... was moved to ...").
  void message(const QString& area, const QString& line);
  /// @brief The demo history has been written (or there was nothing to write).
  void history_filled();

 private:
  void open_store(const std::filesystem::path& path);
  void follow_selection(EventsPanel& panel);
  void open_alert_settings();
  void update_status();

  QMainWindow& window_;
  DataSource& source_;
  DisplayZones& zones_;
  ForexCalendarView& forex_;
  StreetCalendarView& street_;
  std::function<std::chrono::sys_seconds()> clock_;
  std::unique_ptr<QSettings> settings_;
  std::shared_ptr<WindowStore> store_;
  /// @brief Why no store could be opened; empty when one is open.
  std::string store_problem_;
  ChangeLog* log_;
  CalendarRecorder* recorder_;
  ChangesPanel* changes_panel_;
  QDockWidget* changes_dock_;
  HistoryPane* history_;
  QDockWidget* history_dock_;
  AlertBanner* banner_;
  AlertCenter* alerts_;
  AlertHistoryPanel* alert_history_;
  QDockWidget* alert_history_dock_;
  ReleaseRefresher* forex_refresher_;
  ReleaseRefresher* street_refresher_;
  QAction* refresh_action_;
  ElidingLabel* status_;
};

}  // namespace fxdesk
