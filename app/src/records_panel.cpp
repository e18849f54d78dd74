/*
 * Connects a finished query to the table and its status line. A result replaces the model's table
 * unless the panel decides to keep the old rows, and the report is shown in both cases.
 */
#include "records_panel.hpp"

#include "record_filter_proxy.hpp"
#include "record_table_model.hpp"
#include "theme.hpp"

namespace fxdesk {

RecordsPanel::RecordsPanel(std::string currency_column, std::vector<std::string> carried_columns,
                           std::string wide_column, QWidget* parent)
    : TablePanel(new RecordTableModel(std::move(carried_columns), std::move(currency_column)),
                 parent),
      wide_column_name_(std::move(wide_column)),
      model_(static_cast<RecordTableModel*>(proxy().sourceModel())) {}

RecordsPanel::~RecordsPanel() = default;

void RecordsPanel::show_outcome(RecordsOutcome outcome) {
  // Counted before the table is moved into the model.
  const std::size_t rows = outcome.rows.row_count();
  if (!keeps_rows_after(outcome.error, outcome.messages)) {
    model_->set_table(std::move(outcome.rows));
    // Looked up again for each table, since the column's position depends on the table shown.
    set_wide_column(model_->column_named(wide_column_name_));
  }
  show_report(outcome.what, rows, outcome.elapsed, outcome.messages, outcome.error);
}

void RecordsPanel::set_theme(const Theme& theme) {
  model_->set_muted_colour(theme.muted_text);
  TablePanel::set_theme(theme);
}

}  // namespace fxdesk
