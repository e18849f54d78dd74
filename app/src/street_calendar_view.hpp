#pragma once

/// @file
/// @brief `StreetCalendarView`: the FX Street economic calendar area.

#include <QDate>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <memory>

#include "area.hpp"
#include "brellin/brellin.hpp"

class QComboBox;
class QDateEdit;

namespace fxdesk {

class CalendarRecorder;
class EventsPanel;

/// @brief The calendar widget of FX Street (eight major currencies) for today, tomorrow,
/// yesterday, the week, the month or a date range, as rich events shown in the display zone.
///
/// The widget is asked for the display zone under its own name for it (the zone picker follows
/// the display zone, and can be set to another of the widget's zones). It owns one
/// `brellin::Brellin`, used by one query at a time on a worker thread.
class StreetCalendarView : public Area {
  Q_OBJECT

 public:
  /// @brief The area's name in messages and tabs.
  static const QString area_name;
  /// @brief The time-zone names the widget knows, as offered in the picker.
  static const QStringList time_zones;

  explicit StreetCalendarView(AreaContext context, QWidget* parent = nullptr);
  ~StreetCalendarView() override;

  void show_today();
  void show_tomorrow();
  void show_yesterday();
  void show_week();
  void show_month();
  /// @brief The days `first` to `last`, both included.
  void show_range(QDate first, QDate last);

  /// @brief Chooses the widget zone of the following queries; a name from `time_zones`.
  void set_time_zone(const QString& name);
  /// @brief The chosen widget zone name.
  [[nodiscard]] QString time_zone() const;
  /// @brief The zone the shown rows' times are in (the widget zone of the last query).
  [[nodiscard]] QTimeZone widget_zone() const;

  /// @brief Saves each shown result through `recorder` (which outlives the view); none: not
  /// saved.
  void set_recorder(CalendarRecorder* recorder) noexcept { recorder_ = recorder; }
  /// @brief Runs the shown query once more; false, starting nothing, before any query was shown
  /// or while a query of the view runs.
  bool refresh();

  /// @brief The table, filters and status line.
  EventsPanel& panel() noexcept { return *panel_; }

  void load() override;

 protected:
  void after_cancel() override;

 public:
 private:
  void run(QString what, std::function<brellin::WidgetEvents(const brellin::Brellin&)> query);

  std::shared_ptr<brellin::Brellin> client_;
  QueryRunner& runner_;
  EventsPanel* panel_;
  QComboBox* zone_picker_;
  QDateEdit* first_picker_;
  QDateEdit* last_picker_;
  CalendarRecorder* recorder_ = nullptr;
  QString shown_zone_;            // the widget zone of the shown rows
  std::function<void()> repeat_;  // runs the shown query again
};

}  // namespace fxdesk
