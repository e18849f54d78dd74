#pragma once

/// @file
/// @brief `BothSourcesPanel`: the table of both sites' releases with its filters and summary.

#include <QString>

#include "query_job.hpp"
#include "source_comparison.hpp"
#include "table_panel.hpp"

class QComboBox;
class QLabel;

namespace fxdesk {

class BothSourcesModel;
class ElidingLabel;
class DisplayZones;

/// @brief What a query of both sites produced.
using ComparisonOutcome = QueryOutcome<SourceComparison>;

/// @brief A `TablePanel` over a `BothSourcesModel`, with the calendars' impact filter beside
/// the currency filter and the match's summary line ("212 paired, 9 only on Forex Factory, 4 only
/// on FX Street, 6 disagree") above the table.
class BothSourcesPanel : public TablePanel {
  Q_OBJECT

 public:
  /// @brief A panel showing times in the display zone of `zones`, which outlives it.
  explicit BothSourcesPanel(const DisplayZones& zones, QWidget* parent = nullptr);
  ~BothSourcesPanel() override;

  /// @brief Shows the result of a query (or its failure) and ends the busy state.
  void show_outcome(ComparisonOutcome outcome);
  /// @brief The model holding the last result.
  BothSourcesModel& model() noexcept { return *model_; }
  QComboBox& impact_box() noexcept { return *impact_; }
  /// @brief The summary line's text; "" before the first result.
  [[nodiscard]] QString summary_text() const;

  void set_theme(const Theme& theme) override;

 private:
  BothSourcesModel* model_;
  QComboBox* impact_;
  ElidingLabel* summary_;
};

}  // namespace fxdesk
