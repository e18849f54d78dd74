#pragma once

/// @file
/// @brief `ForexCalendarView`: the Forex Factory economic calendar area.

#include <QDate>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kelo/kelo.hpp"

class QAbstractButton;
class QDateEdit;
class QPushButton;

namespace fxdesk {

class DataSource;
class RecordsPanel;

/// @brief The calendar of Forex Factory for a relative period (yesterday to next month) or a
/// chosen week or month, with export of the shown result to a CSV file.
///
/// It owns one `kelo::ForexFactory`, used by one query at a time on a worker thread; while a
/// query runs, the period buttons are disabled and the rest of the window stays usable.
class ForexCalendarView : public QWidget {
  Q_OBJECT

 public:
  /// @brief The area's name in messages and tabs.
  static const QString area_name;

  /// @brief A view whose queries use the source and key of `source`, which outlives it.
  explicit ForexCalendarView(DataSource& source, QWidget* parent = nullptr);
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

  /// @brief Writes the shown result, as the client's table writer writes it, into `folder` under
  /// the client's own file name; returns the file's path. Throws when there is nothing to write
  /// or the file cannot be written.
  std::filesystem::path export_csv(const std::filesystem::path& folder) const;

  /// @brief The table, filters and status line.
  RecordsPanel& panel() noexcept { return *panel_; }

 signals:
  /// @brief A query has ended and its result is shown.
  void query_finished();

 private:
  void run(QString what, std::string_view label, std::int64_t shift,
           std::function<kelo::CalendarResult(const kelo::ForexFactory&)> query);
  void choose_export_folder();
  void set_queries_enabled(bool enabled);

  DataSource& source_;
  std::shared_ptr<kelo::ForexFactory> client_;
  std::string shown_label_;  // the period label of the shown result, for its file name
  RecordsPanel* panel_;
  QDateEdit* week_picker_;
  QDateEdit* month_picker_;
  QPushButton* export_button_;
  std::vector<QAbstractButton*> query_buttons_;
};

}  // namespace fxdesk
