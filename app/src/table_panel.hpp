#pragma once

/// @file
/// @brief `TablePanel`: one area's table with its filters, busy indicator and status line.

#include <QString>
#include <QWidget>

#include <chrono>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "fxcore/calendar_event.hpp"

class QAbstractTableModel;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSettings;
class QTableView;
class QToolButton;

namespace fxdesk {

class ElidingLabel;
class RecordFilterProxy;
struct Theme;

/// @brief A sortable table over any model answering the roles of table_roles.hpp, with a filter
/// box, a currency filter, a row count, a busy indicator and a status line saying what was
/// fetched, how many rows came back and how long it took. `RecordsPanel` and `EventsPanel` add
/// their models.
class TablePanel : public QWidget {
  Q_OBJECT

 public:
  /// @brief The impact filter's choices, in order, with the least impact each keeps.
  static const std::vector<std::pair<QString, fxcore::Impact>> impact_choices;

  /// @brief A panel showing `model`, which it adopts.
  explicit TablePanel(QAbstractTableModel* model, QWidget* parent = nullptr);
  ~TablePanel() override;

  /// @brief Shows that `what` is being fetched.
  void set_busy(const QString& what);
  /// @brief Ends the busy state of a query the trader cancelled; the rows shown stay.
  void show_cancelled();
  /// @brief Whether a query is running.
  [[nodiscard]] bool busy() const noexcept { return busy_; }
  /// @brief The status line's text.
  [[nodiscard]] QString status_text() const;
  /// @brief Whether the rows shown are those of an earlier fetch, kept because the latest one
  /// failed.
  [[nodiscard]] bool stale() const noexcept { return stale_; }
  /// @brief The stale mark's text ("Stale: last good fetch 14:02:11"); empty when not stale.
  [[nodiscard]] QString stale_text() const;

  /// @brief The sorting and filtering proxy the table shows.
  RecordFilterProxy& proxy() noexcept { return *proxy_; }
  [[nodiscard]] const RecordFilterProxy& proxy() const noexcept { return *proxy_; }
  QTableView& table_view() noexcept { return *table_; }
  QLineEdit& filter_box() noexcept { return *filter_; }
  QComboBox& currency_box() noexcept { return *currency_; }

  /// @brief Adopts the colours of `theme` where the palette does not reach.
  virtual void set_theme(const Theme& theme);
  /// @brief Writes the filters (the impact filter's too, when there is one) into `settings`.
  virtual void save_state(QSettings& settings) const;
  /// @brief Restores the filters `save_state` wrote; a currency applies once rows have it.
  virtual void restore_state(QSettings& settings);

 signals:
  /// @brief The user opened a row (double click or Enter); `source_row` counts in the model.
  void row_activated(int source_row);
  /// @brief A query's result has been shown.
  void outcome_shown();
  /// @brief The trader pressed "Cancel" beside the busy indicator.
  void cancel_requested();

 protected:
  /// @brief Whether a result reporting `error` and `messages` failed while rows of an earlier
  /// fetch are shown: those rows then stay, marked stale, and the model is left as it is.
  [[nodiscard]] bool keeps_rows_after(const QString& error,
                                      const std::vector<QString>& messages) const;
  /// @brief Ends the busy state and says what a query brought (its model already updated, or
  /// left as it was when `keeps_rows_after` held).
  void show_report(const QString& what, std::size_t rows, std::chrono::milliseconds elapsed,
                   const std::vector<QString>& messages, const QString& error);
  /// @brief The row of filters, for panels that add their own.
  QHBoxLayout& filter_row() noexcept { return *filters_; }
  /// @brief The status line, for panels that add to it.
  QHBoxLayout& status_row() noexcept { return *status_line_; }
  /// @brief The column that takes the room left over; the last one without.
  void set_wide_column(std::optional<int> column) { wide_column_ = column; }
  /// @brief Updates the "n of m rows" count after a filter changed.
  void update_counts();
  /// @brief Adds the impact filter ("All impacts", "Medium and up", "High only") after the
  /// currency filter, for models answering the impact role; it is saved with the other filters.
  QComboBox& add_impact_filter();

 private:
  void refill_currencies();
  void fit_columns();

  QAbstractTableModel* model_;
  RecordFilterProxy* proxy_;
  QLineEdit* filter_;
  QComboBox* currency_;
  QComboBox* impact_ = nullptr;
  QLabel* counts_;
  QTableView* table_;
  QProgressBar* busy_bar_;
  QToolButton* cancel_;
  ElidingLabel* status_;
  QLabel* stale_mark_;
  QHBoxLayout* filters_;
  QHBoxLayout* status_line_;
  std::optional<int> wide_column_;
  QString wanted_currency_;  // the trader's choice, kept while a result lacks that currency
  bool busy_ = false;
  bool stale_ = false;
  QString last_good_what_;  // the query whose rows are shown, and when they came
  QString last_good_at_;
};

}  // namespace fxdesk
