#pragma once

/// @file
/// @brief `HistoryPane`: an indicator's stored releases as a chart and a table.

#include <QString>
#include <QTimeZone>
#include <QWidget>

#include <vector>

#include "fxstore/event_store.hpp"
#include "theme.hpp"

class QChart;
class QChartView;
class QLabel;
class QTableWidget;

namespace fxdesk {

/// @brief The history of one indicator (one source, currency and name): its actual, forecast
/// and previous figures over its releases as lines on a time axis (releases spaced by their
/// dates), the previous figures before their revision as points, the surprise (actual −
/// forecast) as points on an axis of its own, the figures' unit on the axis, and the table of
/// releases under the chart, newest first, with dates and times in the display zone. Empty
/// cells stay empty; a release without both numbers has no surprise point.
class HistoryPane : public QWidget {
  Q_OBJECT

 public:
  /// @brief The pane's title, also the name of its dock.
  static const QString title;

  explicit HistoryPane(QWidget* parent = nullptr);

  /// @brief Shows `releases` (oldest first, as the store gives them) under `heading`
  /// ("USD CPI m/m").
  void show_history(const QString& heading, const std::vector<fxstore::StoredEvent>& releases);
  /// @brief As above, the releases' times read in `written_in` and shown in `shown_in`.
  void show_history(const QString& heading, const std::vector<fxstore::StoredEvent>& releases,
                    const QTimeZone& written_in, const QTimeZone& shown_in);
  /// @brief Follows the light or dark theme.
  void set_theme(const Theme& theme);

  /// @brief The chart, its series named "Actual", "Forecast", "Previous", "Revised from",
  /// "Surprise"; x is the release's time in milliseconds since the epoch.
  [[nodiscard]] QChart& chart() noexcept { return *chart_; }
  [[nodiscard]] QChartView& chart_view() noexcept { return *view_; }
  /// @brief The releases, newest first.
  [[nodiscard]] QTableWidget& table() noexcept { return *table_; }

 private:
  /// @brief When a release came, in the display zone; its date alone when it has no time.
  [[nodiscard]] QDateTime shown_time(const fxcore::CalendarEvent& event) const;
  void fill_chart(const std::vector<fxstore::StoredEvent>& releases);
  void fill_table(const std::vector<fxstore::StoredEvent>& releases);
  void apply_theme_to_chart();

  QLabel* heading_;
  QChart* chart_;
  QChartView* view_;
  QTableWidget* table_;
  Theme theme_ = Theme::light();
  QTimeZone written_in_ = QTimeZone::utc();
  QTimeZone shown_in_ = QTimeZone::utc();
};

}  // namespace fxdesk
