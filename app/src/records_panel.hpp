#pragma once

/// @file
/// @brief `RecordsPanel`: a table of records (`kelo::RecordTable`) with its filters and status.

#include <string>
#include <vector>

#include "kelo/record_table.hpp"
#include "query_job.hpp"
#include "table_panel.hpp"

namespace fxdesk {

class RecordTableModel;

/// @brief What a query of records produced.
using RecordsOutcome = QueryOutcome<kelo::RecordTable>;

/// @brief A `TablePanel` over a `RecordTableModel`.
class RecordsPanel : public TablePanel {
  Q_OBJECT

 public:
  /// @brief A panel whose currency filter reads the column `currency_column` and whose column
  /// `wide_column` takes the room left over; see `RecordTableModel` for `carried_columns`.
  RecordsPanel(std::string currency_column, std::vector<std::string> carried_columns,
               std::string wide_column = {}, QWidget* parent = nullptr);
  ~RecordsPanel() override;

  /// @brief Shows the result of a query (or its failure) and ends the busy state.
  void show_outcome(RecordsOutcome outcome);
  /// @brief The model holding the last result.
  RecordTableModel& model() noexcept { return *model_; }

  void set_theme(const Theme& theme) override;

 private:
  std::string wide_column_name_;
  RecordTableModel* model_;
};

}  // namespace fxdesk
