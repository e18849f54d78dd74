#pragma once

/// @file
/// @brief `StreetCalendarView`: the FX Street economic calendar area.

#include <QDate>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "brellin/brellin.hpp"

class QAbstractButton;
class QComboBox;
class QDateEdit;

namespace fxdesk {

class DataSource;
class RecordsPanel;

/// @brief The calendar widget of FX Street (eight major currencies) for today, tomorrow,
/// yesterday, the week, the month or a date range, in the chosen time zone.
///
/// It owns one `brellin::Brellin`, used by one query at a time on a worker thread.
class StreetCalendarView : public QWidget {
  Q_OBJECT

 public:
  /// @brief The area's name in messages and tabs.
  static const QString area_name;
  /// @brief The time-zone names the widget knows, as offered in the picker.
  static const QStringList time_zones;

  /// @brief A view whose queries use the source and key of `source`, which outlives it.
  explicit StreetCalendarView(DataSource& source, QWidget* parent = nullptr);
  ~StreetCalendarView() override;

  void show_today();
  void show_tomorrow();
  void show_yesterday();
  void show_week();
  void show_month();
  /// @brief The days `first` to `last`, both included.
  void show_range(QDate first, QDate last);

  /// @brief Chooses the time zone of the following queries; a name from `time_zones`.
  void set_time_zone(const QString& name);
  /// @brief The chosen time-zone name.
  QString time_zone() const;

  /// @brief The table, filters and status line.
  RecordsPanel& panel() noexcept { return *panel_; }

 signals:
  /// @brief A query has ended and its result is shown.
  void query_finished();

 private:
  void run(QString what, std::function<brellin::WidgetEvents(const brellin::Brellin&)> query);
  void set_queries_enabled(bool enabled);

  DataSource& source_;
  std::shared_ptr<brellin::Brellin> client_;
  RecordsPanel* panel_;
  QComboBox* zone_picker_;
  QDateEdit* first_picker_;
  QDateEdit* last_picker_;
  std::vector<QAbstractButton*> query_buttons_;
};

}  // namespace fxdesk
