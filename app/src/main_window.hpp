#pragma once

/// @file
/// @brief `MainWindow`: the desktop window over both clients.

#include <QMainWindow>
#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "area.hpp"
#include "data_source.hpp"
#include "release_tracking.hpp"
#include "settings_dialog.hpp"
#include "theme.hpp"

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QDockWidget;
class QMenuBar;

namespace fxdesk {

/// @brief The About box's text: the program's version and what it is.
[[nodiscard]] QString about_text();

class BothSourcesView;
class ElidingLabel;
class GlanceStrip;
class DisplayZones;
class EventsPanel;
class ForexCalendarView;
class KeyStore;
class MessageRelay;
class NewsView;
class StreetCalendarView;

/// @brief How the window starts.
struct WindowOptions {
  QString startup_warnings;   ///< What the launcher captured while the module loaded.
  bool load_on_start = true;  ///< Run each area's usual query at once.
  ThemeMode theme = ThemeMode::light;
  /// Where the event store is and the clock alerts and refreshes run on.
  ReleaseTrackingOptions tracking;
  /// The moment the offline demo's calendars are shown at; the present when not given.
  DemoClock demo_clock;
  /// Read the settings the last window saved, and save them on closing (QSettings, in
  /// $XDG_CONFIG_HOME/fxdesk/fxdesk.ini; the API key only ever in the desktop keyring).
  bool remember_settings = true;
};

/// @brief The areas (Forex Factory calendar, FX Street calendar, Forex Factory news, ...), a
/// message panel with every line the libraries print, settings for the source and key, the time
/// zones, and a light and a dark theme. Starts on the offline demo source.
///
/// Every area is an `Area` registered once in the constructor with `add_area<T>()`; the window
/// gives each a tab, the theme, "Reload all" and a screenshot.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  /// @brief Builds the window; with `load_on_start`, each area starts its usual query.
  explicit MainWindow(WindowOptions options = {});
  ~MainWindow() override;

  /// @brief Gives the application its name; call once the application object exists.
  static void name_application();

  ForexCalendarView& forex_calendar() noexcept { return *forex_calendar_; }
  StreetCalendarView& street_calendar() noexcept { return *street_calendar_; }
  NewsView& news() noexcept { return *news_; }
  BothSourcesView& both_sources() noexcept { return *both_sources_; }
  QTabWidget& areas() noexcept { return *areas_; }
  /// @brief Every area, in tab order.
  const std::vector<Area*>& area_list() const noexcept { return area_list_; }
  /// @brief The message panel's text: one line per message.
  QString messages() const;
  /// @brief The source the queries use.
  DataSource& data_source() noexcept { return *source_; }
  /// @brief The event store, the changes since opening, refreshes, history and alerts.
  ReleaseTracking& tracking() noexcept { return *tracking_; }
  /// @brief The page and display time zones.
  DisplayZones& zones() noexcept { return *zones_; }
  /// @brief The strip above the tabs: time, market sessions, next releases.
  GlanceStrip& glance() noexcept { return *glance_; }

  /// @brief Switches the source; throws std::invalid_argument (changing nothing) for a service
  /// address the libraries refuse.
  void apply_source(const SourceSettings& settings);
  /// @brief Switches between the light and the dark theme.
  void set_theme(ThemeMode mode);
  /// @brief The theme in force.
  ThemeMode theme_mode() const noexcept { return theme_mode_; }
  /// @brief Runs each area's usual query: this week, the FX Street week, the news list.
  void load_all();

  /// @brief Saves what stays between runs: source and service address (never the key), theme,
  /// both time zones, the event store's address, each area's filters, the open tab and the
  /// window's geometry.
  void save_settings();
  /// @brief The choices the settings dialog edits, as in force.
  [[nodiscard]] WindowChoices choices() const;
  /// @brief Puts `choices` in force as the settings dialog does: source, time zones, the key
  /// stored in or removed from the keyring, and the event store reopened when its address
  /// changed. Throws std::invalid_argument (changing nothing) for a service address the libraries
  /// refuse, or a store address carrying a password.
  void apply_choices(const WindowChoices& choices);
  /// @brief The settings dialog as "Settings…" opens it: the choices in force and the facts of
  /// the store in use. The caller owns it: a `parent` must outlive it.
  [[nodiscard]] std::unique_ptr<SettingsDialog> settings_dialog(QWidget* parent = nullptr);
  /// @brief The keyring the key is remembered in.
  KeyStore& key_store() noexcept { return *keys_; }

  /// @brief The area whose tab is open.
  [[nodiscard]] Area* current_area() const;
  /// @brief Opens the next (`step` 1) or previous (-1) tab, round the end.
  void step_tab(int step);
  /// @brief Puts the keyboard focus in the open area's text filter.
  void focus_filter();
  /// @brief Exports what the open calendar's table shows (filters applied, times in the display
  /// zone) as CSV, iCalendar or Excel, asking for the file.
  void export_shown();
  /// @brief Exports what the open calendar's table shows into `file`, in the format its ending
  /// names; replaces an existing file only with `replace`. Empty on success, else why nothing
  /// was written (the open tab is not a calendar, the file exists, it cannot be written).
  [[nodiscard]] QString export_shown_to(const std::filesystem::path& file, bool replace);
  /// @brief The window's menu actions by their object names ("reloadAll", "nextTab", ...).
  [[nodiscard]] QAction* menu_action(const QString& name) const;

 signals:
  /// @brief The key remembered in the keyring has been read (or could not be).
  void stored_key_read();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  /// @brief Creates an area of type `AreaType` (constructed from the window's `AreaContext`),
  /// gives it a tab and registers it; the one step that adds an area to the window.
  template <class AreaType>
  AreaType* add_area() {
    auto* area = new AreaType(AreaContext{*source_, *zones_}, areas_);
    register_area(area);
    return area;
  }
  void register_area(Area* area);
  void add_message(const QString& area, const QString& line, bool on_status_bar = true);
  void show_startup_warnings(const QString& warnings);
  void open_settings();
  void update_source_label();
  /// @brief Restores what `save_settings` saved; true when the areas should wait for the key
  /// from the keyring before their first query.
  bool restore_settings();
  /// @brief The store address the last window saved; empty (the default store) when none was,
  /// or when it carries a password, which is then said in Messages but never shown.
  std::string saved_store_address();
  void read_stored_key(bool then_load);
  void build_menus();
  /// @brief Keeps the window on the screen it is on after restoring a saved geometry.
  void fit_to_screen();
  /// @brief The open calendar's table, or null; sets `fx_street_zone` to the zone the FX Street
  /// rows were asked in when that is the open one.
  EventsPanel* shown_calendar(QString& fx_street_zone) const;

  std::unique_ptr<DataSource> source_;
  WindowOptions options_;
  DisplayZones* zones_;
  KeyStore* keys_;
  bool remember_key_ = false;
  /// The event store's address as chosen; empty for the default store.
  std::string store_address_;
  MessageRelay* relay_;
  QTabWidget* areas_;
  GlanceStrip* glance_ = nullptr;
  std::vector<Area*> area_list_;
  ForexCalendarView* forex_calendar_;
  StreetCalendarView* street_calendar_;
  NewsView* news_;
  BothSourcesView* both_sources_;
  QDockWidget* message_dock_;
  QPlainTextEdit* message_panel_;
  ElidingLabel* source_label_;
  QToolButton* warnings_button_;
  QAction* dark_action_;
  QMenuBar* menus_ = nullptr;
  ThemeMode theme_mode_;
  ReleaseTracking* tracking_ = nullptr;
};

}  // namespace fxdesk
