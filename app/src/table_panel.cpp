/*
 * Shows the rows of one model through a proxy that sorts and filters them, and reports on the
 * queries that fill it. A query goes from `set_busy` to `show_report` or `show_cancelled`;
 * `show_report` reads the model, so the rows must be in place, or deliberately kept, before it is
 * called. `last_good_what_` is non-empty while the table holds the rows of a fetch that went well,
 * and lets a later failure mark them stale. The filter boxes write to the proxy and then renew the
 * counts, while `wanted_currency_` remembers a choice the present rows may not offer.
 */
#include "table_panel.hpp"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSettings>
#include <QStyle>
#include <QTableView>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "eliding_label.hpp"
#include "query_job.hpp"
#include "record_filter_proxy.hpp"
#include "table_roles.hpp"
#include "theme.hpp"

namespace fxdesk {
namespace {

const QString all_currencies = QStringLiteral("All currencies");

QString seconds_text(std::chrono::milliseconds elapsed) {
  return QString::number(static_cast<double>(elapsed.count()) / 1000.0, 'f', 2) +
         QStringLiteral(" s");
}

QString rows_text(std::size_t rows) {
  return rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows);
}

}  // namespace

TablePanel::TablePanel(QAbstractTableModel* model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      proxy_(new RecordFilterProxy(*model, this)),
      filter_(new QLineEdit(this)),
      currency_(new QComboBox(this)),
      counts_(new QLabel(this)),
      table_(new QTableView(this)),
      busy_bar_(new QProgressBar(this)),
      cancel_(new QToolButton(this)),
      status_(new ElidingLabel(this)),
      stale_mark_(new QLabel(this)),
      filters_(new QHBoxLayout),
      status_line_(new QHBoxLayout) {
  model_->setParent(this);
  filter_->setPlaceholderText(QStringLiteral("Filter rows"));
  filter_->setClearButtonEnabled(true);
  filter_->setObjectName(QStringLiteral("filterBox"));
  currency_->setObjectName(QStringLiteral("currencyFilter"));
  currency_->addItem(all_currencies);
  currency_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  counts_->setObjectName(QStringLiteral("areaStatus"));

  table_->setModel(proxy_);
  table_->setSortingEnabled(true);
  // Enabling sorting sorts at once by the header's current column, so this has to follow it.
  table_->sortByColumn(-1, Qt::AscendingOrder);  // the table's own order until a header is clicked
  table_->setAlternatingRowColors(true);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setShowGrid(false);
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideMiddle);
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->horizontalHeader()->setResizeContentsPrecision(200);  // sample rows, not all of them

  busy_bar_->setRange(0, 0);
  busy_bar_->setTextVisible(false);
  busy_bar_->setMaximumWidth(120);
  busy_bar_->setMaximumHeight(10);
  busy_bar_->hide();
  cancel_->setObjectName(QStringLiteral("cancelQuery"));
  cancel_->setText(QStringLiteral("Cancel"));
  cancel_->setToolTip(QStringLiteral("Stop waiting for this query (Esc)"));
  cancel_->hide();
  connect(cancel_, &QToolButton::clicked, this, &TablePanel::cancel_requested);
  status_->setObjectName(QStringLiteral("areaStatus"));
  status_->set_text(QStringLiteral("Nothing fetched yet"));

  filters_->addWidget(filter_, 1);
  filters_->addWidget(currency_);
  filters_->addWidget(counts_);

  stale_mark_->setObjectName(QStringLiteral("staleMark"));
  stale_mark_->hide();

  status_line_->addWidget(busy_bar_);
  status_line_->addWidget(cancel_);
  status_line_->addWidget(stale_mark_);
  status_line_->addWidget(status_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(filters_);
  layout->addWidget(table_, 1);
  layout->addLayout(status_line_);

  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    proxy_->set_text_filter(text);
    update_counts();
  });
  connect(currency_, &QComboBox::currentIndexChanged, this, [this](int index) {
    wanted_currency_ = index > 0 ? currency_->itemText(index) : QString();
    proxy_->set_currency_filter(wanted_currency_);
    update_counts();
  });
  // The activated index counts rows as sorted and filtered, while listeners get the model's row:
  // the top row shown may be the model's row 7.
  connect(table_, &QTableView::activated, this, [this](const QModelIndex& index) {
    emit row_activated(proxy_->mapToSource(index).row());
  });
  update_counts();
}

TablePanel::~TablePanel() = default;

void TablePanel::set_busy(const QString& what) {
  busy_ = true;
  busy_bar_->show();
  cancel_->show();
  status_->set_text(QStringLiteral("Fetching %1…").arg(what.toLower()));
}

// The same test `show_report` makes, to be asked while the old rows are still in the model: they
// stay only if there are some, they came from a good fetch and the new query failed.
bool TablePanel::keeps_rows_after(const QString& error,
                                  const std::vector<QString>& messages) const {
  return model_->rowCount() > 0 && !last_good_what_.isEmpty() &&
         !failure_of(error, messages).isEmpty();
}

void TablePanel::show_report(const QString& what, std::size_t rows,
                             std::chrono::milliseconds elapsed,
                             const std::vector<QString>& messages, const QString& error) {
  busy_ = false;
  busy_bar_->hide();
  cancel_->hide();
  const QString failure = failure_of(error, messages);
  const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
  stale_ = !failure.isEmpty() && model_->rowCount() > 0 && !last_good_what_.isEmpty();
  // Kept rows have the same currencies and widths as before, so the picker and columns are left
  // alone.
  if (!stale_) {
    refill_currencies();
    fit_columns();
  }
  // Refilling changes the proxy's filter with the picker's signals blocked, so the counts are
  // renewed here.
  update_counts();

  QString status =
      QStringLiteral("%1: %2 in %3 (at %4)").arg(what, rows_text(rows), seconds_text(elapsed), now);
  if (!error.isEmpty())
    status = QStringLiteral("%1 failed: %2").arg(what, error);
  else if (stale_)
    status = QStringLiteral("%1 failed: %2").arg(what, failure);
  else if (!failure.isEmpty())
    status += QStringLiteral(" — ") + failure;
  // Notes about single rows (a tentative time) stay in the Messages panel.
  if (!failure.isEmpty() && messages.size() > (error.isEmpty() ? 1U : 0U)) {
    // Without an error the failure shown came from the messages, so one of them is not counted
    // again: three messages give "+2 more", but "+3 more" beside an error.
    const std::size_t more = messages.size() - (error.isEmpty() ? 1U : 0U);
    status += QStringLiteral(" (+%1 more in Messages)").arg(more);
  }
  if (stale_) {
    status += QStringLiteral(" — still showing %1 as fetched at %2")
                  .arg(last_good_what_.toLower(), last_good_at_);
    stale_mark_->setText(QStringLiteral("Stale: last good fetch %1").arg(last_good_at_));
    stale_mark_->setToolTip(QStringLiteral("The rows shown are those of %1, fetched at %2; the "
                                           "latest query failed.")
                                .arg(last_good_what_.toLower(), last_good_at_));
  } else if (failure.isEmpty()) {
    // Just a result without a failure becomes the one to fall back on. The stale branch leaves
    // both values alone, so several failures in a row still name the same good fetch.
    last_good_what_ = what;
    last_good_at_ = now;
  } else {
    last_good_what_.clear();  // the failed query's empty table is shown
  }
  stale_mark_->setVisible(stale_);
  table_->setProperty("stale", stale_);
  // A style sheet does not follow a changed property by itself; the table has to be polished
  // again.
  table_->style()->unpolish(table_);
  table_->style()->polish(table_);
  status_->set_text(status);
  // Comes last, so listeners find the new status and stale texts in place.
  emit outcome_shown();
}

// `stale_` and the last good fetch stay untouched, so a mark from an earlier failure remains.
void TablePanel::show_cancelled() {
  busy_ = false;
  busy_bar_->hide();
  cancel_->hide();
  status_->set_text(QStringLiteral("Cancelled at %1; the rows shown are as they were")
                        .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))));
}

QString TablePanel::stale_text() const {
  return stale_ ? stale_mark_->text() : QString();
}

QString TablePanel::status_text() const {
  return status_->text();
}

void TablePanel::set_theme(const Theme&) {
  fit_columns();  // the theme's font may be wider
}

void TablePanel::save_state(QSettings& settings) const {
  settings.setValue(QStringLiteral("filter"), filter_->text());
  // The wish is saved, not the picker's text, which falls back to all currencies when the rows
  // lack the chosen one.
  settings.setValue(QStringLiteral("currency"), wanted_currency_);
  if (impact_ != nullptr)
    settings.setValue(QStringLiteral("impact"), impact_->currentIndex());
}

void TablePanel::restore_state(QSettings& settings) {
  filter_->setText(settings.value(QStringLiteral("filter")).toString());
  // Set before refilling, which looks for it. With no rows yet the picker shows all currencies,
  // and the wish is met by the first result that has it.
  wanted_currency_ = settings.value(QStringLiteral("currency")).toString();
  refill_currencies();
  if (impact_ != nullptr) {
    const int index = settings.value(QStringLiteral("impact"), 0).toInt();
    impact_->setCurrentIndex(index >= 0 && index < impact_->count() ? index : 0);
  }
}

// The position in this list is what `save_state` stores, so reordering it changes what a saved
// setting selects.
const std::vector<std::pair<QString, fxcore::Impact>> TablePanel::impact_choices = {
    {QStringLiteral("All impacts"), fxcore::Impact::unknown},
    {QStringLiteral("Medium and up"), fxcore::Impact::medium},
    {QStringLiteral("High only"), fxcore::Impact::high},
};

// Call it before `restore_state`, which skips the saved impact while there is no picker. Position
// 2 lies between the currency picker and the counts.
QComboBox& TablePanel::add_impact_filter() {
  impact_ = new QComboBox(this);
  impact_->setObjectName(QStringLiteral("impactFilter"));
  for (const auto& [label, minimum] : impact_choices)
    impact_->addItem(label, static_cast<int>(minimum));
  filters_->insertWidget(2, impact_);
  connect(impact_, &QComboBox::currentIndexChanged, this, [this] {
    proxy_->set_minimum_impact(static_cast<fxcore::Impact>(impact_->currentData().toInt()));
    update_counts();
  });
  return *impact_;
}

void TablePanel::fit_columns() {
  if (model_->rowCount() == 0)
    return;
  QHeaderView& header = *table_->horizontalHeader();
  // A column left stretching by an earlier call would not take a width from `resizeSection`, so
  // the columns are made adjustable first.
  for (int column = 0; column < model_->columnCount(); ++column)
    header.setSectionResizeMode(column, QHeaderView::Interactive);
  table_->resizeColumnsToContents();
  // A long address must not push the wide column (a title, an event's name) out of sight.
  const int widest = std::max(240, table_->viewport()->width() * 2 / 5);
  // The limit is two fifths of the table's width but at least 240 pixels: a width of 1000 gives
  // 400, and 500 gives 240 rather than 200.
  for (int column = 0; column < model_->columnCount(); ++column)
    header.resizeSection(column, std::min(header.sectionSize(column), widest));
  if (wide_column_ && *wide_column_ < model_->columnCount())
    header.setSectionResizeMode(*wide_column_, QHeaderView::Stretch);
  else
    header.setStretchLastSection(true);
}

void TablePanel::refill_currencies() {
  std::set<QString> currencies;
  for (int row = 0; row < model_->rowCount(); ++row) {
    const QString currency = model_->index(row, 0).data(table_role::currency).toString();
    if (!currency.trimmed().isEmpty())
      currencies.insert(currency);
  }
  // Clearing and refilling would otherwise fire the picker's handler, which would overwrite
  // `wanted_currency_`.
  const QSignalBlocker quiet(currency_);
  currency_->clear();
  currency_->addItem(all_currencies);
  for (const auto& currency : currencies)
    currency_->addItem(currency);
  // Keep the trader's choice across queries when the new result still has that currency.
  const int kept = wanted_currency_.isEmpty() ? 0 : currency_->findText(wanted_currency_);
  // `kept` is -1 when the rows lack the wish: with EUR wanted and just JPY and USD here, picker
  // and filter go to all currencies, but `wanted_currency_` stays EUR for a later result.
  currency_->setCurrentIndex(kept < 0 ? 0 : kept);
  proxy_->set_currency_filter(kept > 0 ? wanted_currency_ : QString());
}

void TablePanel::update_counts() {
  const int shown = proxy_->rowCount();
  const int total = model_->rowCount();
  // Filtering 40 rows down to 3 reads "3 of 40 rows"; with none hidden it is "40 rows".
  counts_->setText(
      shown == total
          ? rows_text(static_cast<std::size_t>(total))
          : QStringLiteral("%1 of %2").arg(shown).arg(rows_text(static_cast<std::size_t>(total))));
}

}  // namespace fxdesk
