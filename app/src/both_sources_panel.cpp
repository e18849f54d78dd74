/*
 * Passes each query outcome to a BothSourcesModel and keeps the summary label in step with it,
 * while TablePanel supplies the filters and the report. The base class must be built first, since
 * the model pointer is fetched back from its proxy.
 */
#include "both_sources_panel.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>

#include <utility>

#include "both_sources_model.hpp"
#include "eliding_label.hpp"
#include "events_panel.hpp"
#include "record_filter_proxy.hpp"

namespace fxdesk {

BothSourcesPanel::BothSourcesPanel(const DisplayZones& zones, QWidget* parent)
    : TablePanel(new BothSourcesModel(zones), parent),
      model_(static_cast<BothSourcesModel*>(proxy().sourceModel())),
      impact_(&add_impact_filter()),
      summary_(new ElidingLabel(this)) {
  summary_->setObjectName(QStringLiteral("summary"));
  filter_row().addWidget(summary_, 1);
  set_wide_column(BothSourcesModel::fx_street_event);
}

BothSourcesPanel::~BothSourcesPanel() = default;

void BothSourcesPanel::show_outcome(ComparisonOutcome outcome) {
  // Counted before the rows are moved into the model, as the report below still needs the number.
  const std::size_t rows = outcome.rows.match.releases.size();
  // When the old rows are kept, their summary stays too. Otherwise a failed query replaces both,
  // and its summary is left blank rather than counting zero releases.
  if (!keeps_rows_after(outcome.error, outcome.messages)) {
    model_->set_comparison(std::move(outcome.rows));
    summary_->set_text(outcome.error.isEmpty() ? model_->summary_text() : QString());
  }
  show_report(outcome.what, rows, outcome.elapsed, outcome.messages, outcome.error);
}

QString BothSourcesPanel::summary_text() const {
  return summary_->text();
}

void BothSourcesPanel::set_theme(const Theme& theme) {
  model_->set_theme(theme);
  TablePanel::set_theme(theme);
}

}  // namespace fxdesk
