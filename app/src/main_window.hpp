#pragma once

/// @file
/// @brief `MainWindow`: the desktop window over both clients.

#include <QMainWindow>
#include <QString>

#include <memory>
#include <vector>

#include "area.hpp"
#include "data_source.hpp"
#include "theme.hpp"

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QDockWidget;

namespace fxdesk {

class DisplayZones;
class ForexCalendarView;
class MessageRelay;
class NewsView;
class StreetCalendarView;

/// @brief How the window starts.
struct WindowOptions {
  QString startup_warnings;   ///< What the launcher captured while the module loaded.
  bool load_on_start = true;  ///< Run each area's usual query at once.
  ThemeMode theme = ThemeMode::light;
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
  QTabWidget& areas() noexcept { return *areas_; }
  /// @brief Every area, in tab order.
  const std::vector<Area*>& area_list() const noexcept { return area_list_; }
  /// @brief The message panel's text: one line per message.
  QString messages() const;
  /// @brief The source the queries use.
  DataSource& data_source() noexcept { return *source_; }
  /// @brief The page and display time zones.
  DisplayZones& zones() noexcept { return *zones_; }

  /// @brief Switches the source; throws std::invalid_argument (changing nothing) for a service
  /// address the libraries refuse.
  void apply_source(const SourceSettings& settings);
  /// @brief Switches between the light and the dark theme.
  void set_theme(ThemeMode mode);
  /// @brief The theme in force.
  ThemeMode theme_mode() const noexcept { return theme_mode_; }
  /// @brief Runs each area's usual query: this week, the FX Street week, the news list.
  void load_all();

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
  void add_message(const QString& area, const QString& line);
  void show_startup_warnings(const QString& warnings);
  void open_settings();
  void update_source_label();

  std::unique_ptr<DataSource> source_;
  DisplayZones* zones_;
  MessageRelay* relay_;
  QTabWidget* areas_;
  std::vector<Area*> area_list_;
  ForexCalendarView* forex_calendar_;
  StreetCalendarView* street_calendar_;
  NewsView* news_;
  QDockWidget* message_dock_;
  QPlainTextEdit* message_panel_;
  QLabel* source_label_;
  QToolButton* warnings_button_;
  QAction* dark_action_;
  ThemeMode theme_mode_;
};

}  // namespace fxdesk
