#pragma once

/// @file
/// @brief `RecordsPanel`: one area's table of records with its filters and status line.

#include <QString>
#include <QWidget>

#include <chrono>
#include <string>
#include <vector>

#include "kelo/record_table.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;

namespace fxdesk {

class RecordFilterProxy;
class RecordTableModel;
struct Theme;

/// @brief What one finished query produced.
struct QueryOutcome {
  QString what;                          ///< "This week", "News stories", ...
  kelo::RecordTable table;               ///< The rows; empty after a failure.
  std::chrono::milliseconds elapsed{0};  ///< From the start of the query to its result.
  std::vector<QString> messages;         ///< Lines the library printed meanwhile.
  QString error;                         ///< The error the query raised, if it raised one.
};

/// @brief A sortable table of records with a filter box, a currency filter, a busy indicator
/// and a status line saying what was fetched, how many rows came back and how long it took.
class RecordsPanel : public QWidget {
  Q_OBJECT

 public:
  /// @brief A panel whose currency filter reads the column `currency_column` and whose column
  /// `wide_column` takes the room left over; see `RecordTableModel` for `carried_columns`.
  RecordsPanel(std::string currency_column, std::vector<std::string> carried_columns,
               std::string wide_column = {}, QWidget* parent = nullptr);
  ~RecordsPanel() override;

  /// @brief Shows that `what` is being fetched.
  void set_busy(const QString& what);
  /// @brief Whether a query is running.
  bool busy() const noexcept { return busy_; }
  /// @brief Shows the result of a query (or its failure) and ends the busy state.
  void show_outcome(QueryOutcome outcome);

  /// @brief The status line's text.
  QString status_text() const;
  /// @brief The model holding the last result.
  RecordTableModel& model() noexcept { return *model_; }
  /// @brief The sorting and filtering proxy the table shows.
  RecordFilterProxy& proxy() noexcept { return *proxy_; }
  QTableView& table_view() noexcept { return *table_; }
  QLineEdit& filter_box() noexcept { return *filter_; }
  QComboBox& currency_box() noexcept { return *currency_; }

  /// @brief Adopts the colours of `theme` where the palette does not reach.
  void set_theme(const Theme& theme);

 signals:
  /// @brief The user opened a row (double click or Enter); `source_row` counts in the table.
  void row_activated(int source_row);
  /// @brief A query's result has been shown.
  void outcome_shown();

 private:
  void refill_currencies();
  void apply_currency_filter();
  void update_counts();
  void fit_columns();

  std::string currency_column_;
  std::string wide_column_;
  RecordTableModel* model_;
  RecordFilterProxy* proxy_;
  QLineEdit* filter_;
  QComboBox* currency_;
  QLabel* counts_;
  QTableView* table_;
  QProgressBar* busy_bar_;
  QLabel* status_;
  bool busy_ = false;
};

}  // namespace fxdesk
