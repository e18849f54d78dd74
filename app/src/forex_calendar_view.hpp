#pragma once

/// @file
/// @brief `ForexCalendarView`: the Forex Factory economic calendar area.

#include <QDate>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "area.hpp"
#include "kelo/kelo.hpp"

class QDateEdit;
class QPushButton;

namespace fxdesk {

class CalendarRecorder;
class EventsPanel;

/// @brief The calendar of Forex Factory for a relative period (yesterday to next month) or a
/// chosen week or month, as rich events: impact, the page's own figures, times in the display
/// zone; with export of the shown period to a CSV file as the client writes it.
///
/// It owns one `kelo::ForexFactory` for the table and one for exports, each used by one query at
/// a time on a worker thread; while a query runs, the period buttons are disabled and the rest
/// of the window stays usable.
class ForexCalendarView : public Area {
  Q_OBJECT

 public:
  /// @brief The area's name in messages and tabs.
  static const QString area_name;

  explicit ForexCalendarView(AreaContext context, QWidget* parent = nullptr);
  ~ForexCalendarView() override;

  /// @brief Today (`shift` 0), tomorrow (1) or yesterday (-1).
  void show_day(int shift);
  /// @brief This week (`shift` 0) or next week (1).
  void show_week(int shift);
  /// @brief This month (`shift` 0) or next month (1).
  void show_month(int shift);
  /// @brief The week holding `day`.
  void show_week_of(QDate day);
  /// @brief The month holding `day`.
  void show_month_of(QDate day);

  /// @brief Fetches the shown period once more in the client's table mode and writes it, as the
  /// client's table writer writes it, into `folder` under the client's own file name; then
  /// `export_finished`. False, starting nothing, before any period was shown or while an export
  /// runs.
  bool export_csv(const std::filesystem::path& folder);

  /// @brief The table, filters and status line.
  EventsPanel& panel() noexcept { return *panel_; }

  /// @brief Saves each shown result through `recorder` (which outlives the view); none: not
  /// saved.
  void set_recorder(CalendarRecorder* recorder) noexcept { recorder_ = recorder; }
  /// @brief Runs the query of the shown period once more; false, starting nothing, before any
  /// period was shown or while a query of the view runs.
  bool refresh();

  void load() override;
  bool go_period(int step) override;
  bool go_today() override;

 protected:
  void after_cancel() override;

 public:
  /// @brief Asks for a folder and exports the shown period there.
  void choose_export_folder();

 signals:
  /// @brief An export has ended: the file written, or the error that stopped it.
  void export_finished(const QString& path, const QString& error);

 private:
  using EventsQuery = std::function<fxcore::CalendarEvents(const kelo::ForexFactory&)>;
  using TableQuery = std::function<kelo::CalendarResult(const kelo::ForexFactory&)>;

  void run(const QString& what, std::string_view label, std::int64_t shift, EventsQuery events,
           TableQuery table);
  void remember_period(QChar kind, QDate anchor);

  struct Shown {
    std::string label;  // the period label, for the file name
    std::int64_t shift = 0;
    TableQuery table;
  };

  std::shared_ptr<kelo::ForexFactory> client_;
  std::shared_ptr<kelo::ForexFactory> export_client_;
  QueryRunner& runner_;
  QueryRunner& export_runner_;
  Shown shown_;
  QChar period_kind_;  // 'd', 'w' or 'm' for the period last asked for, and a day in it
  QDate period_anchor_;
  CalendarRecorder* recorder_ = nullptr;
  std::function<void()> repeat_;  // runs the shown period's query again
  EventsPanel* panel_;
  QDateEdit* week_picker_;
  QDateEdit* month_picker_;
  QPushButton* export_button_;
};

}  // namespace fxdesk
