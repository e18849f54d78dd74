#include "records_panel.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

#include "record_filter_proxy.hpp"
#include "record_table_model.hpp"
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

RecordsPanel::RecordsPanel(std::string currency_column, std::vector<std::string> carried_columns,
                           std::string wide_column, QWidget* parent)
    : QWidget(parent),
      currency_column_(std::move(currency_column)),
      wide_column_(std::move(wide_column)),
      model_(new RecordTableModel(std::move(carried_columns), this)),
      proxy_(new RecordFilterProxy(*model_, this)),
      filter_(new QLineEdit(this)),
      currency_(new QComboBox(this)),
      counts_(new QLabel(this)),
      table_(new QTableView(this)),
      busy_bar_(new QProgressBar(this)),
      status_(new QLabel(this)) {
  filter_->setPlaceholderText(QStringLiteral("Filter rows"));
  filter_->setClearButtonEnabled(true);
  filter_->setObjectName(QStringLiteral("filterBox"));
  currency_->setObjectName(QStringLiteral("currencyFilter"));
  currency_->addItem(all_currencies);
  currency_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  counts_->setObjectName(QStringLiteral("areaStatus"));

  table_->setModel(proxy_);
  table_->setSortingEnabled(true);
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
  status_->setObjectName(QStringLiteral("areaStatus"));
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setText(QStringLiteral("Nothing fetched yet"));

  auto* filters = new QHBoxLayout;
  filters->addWidget(filter_, 1);
  filters->addWidget(currency_);
  filters->addWidget(counts_);

  auto* status_line = new QHBoxLayout;
  status_line->addWidget(busy_bar_);
  status_line->addWidget(status_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(filters);
  layout->addWidget(table_, 1);
  layout->addLayout(status_line);

  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    proxy_->set_text_filter(text);
    update_counts();
  });
  connect(currency_, &QComboBox::currentIndexChanged, this, [this] {
    apply_currency_filter();
    update_counts();
  });
  connect(table_, &QTableView::activated, this, [this](const QModelIndex& index) {
    emit row_activated(proxy_->mapToSource(index).row());
  });
  update_counts();
}

RecordsPanel::~RecordsPanel() = default;

void RecordsPanel::set_busy(const QString& what) {
  busy_ = true;
  busy_bar_->show();
  status_->setText(QStringLiteral("Fetching %1…").arg(what.toLower()));
}

void RecordsPanel::show_outcome(QueryOutcome outcome) {
  busy_ = false;
  busy_bar_->hide();
  const std::size_t rows = outcome.table.row_count();
  model_->set_table(std::move(outcome.table));
  refill_currencies();
  fit_columns();
  update_counts();

  QString status = QStringLiteral("%1: %2 in %3 (at %4)")
                       .arg(outcome.what, rows_text(rows), seconds_text(outcome.elapsed),
                            QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
  if (!outcome.error.isEmpty())
    status = QStringLiteral("%1 failed: %2").arg(outcome.what, outcome.error);
  if (!outcome.messages.empty()) {
    status += QStringLiteral(" — ") + outcome.messages.front();
    if (outcome.messages.size() > 1)
      status += QStringLiteral(" (+%1 more in Messages)").arg(outcome.messages.size() - 1);
  }
  status_->setText(status);
  emit outcome_shown();
}

QString RecordsPanel::status_text() const {
  return status_->text();
}

void RecordsPanel::set_theme(const Theme& theme) {
  model_->set_muted_colour(theme.muted_text);
  fit_columns();  // the theme's font may be wider
}

void RecordsPanel::fit_columns() {
  if (model_->rowCount() == 0)
    return;
  QHeaderView& header = *table_->horizontalHeader();
  for (int column = 0; column < model_->columnCount(); ++column)
    header.setSectionResizeMode(column, QHeaderView::Interactive);
  table_->resizeColumnsToContents();
  // A long address must not push the wide column (a title, an event's name) out of sight.
  const int widest = std::max(240, table_->viewport()->width() * 2 / 5);
  for (int column = 0; column < model_->columnCount(); ++column)
    header.resizeSection(column, std::min(header.sectionSize(column), widest));
  if (const auto wide = model_->column_named(wide_column_))
    header.setSectionResizeMode(*wide, QHeaderView::Stretch);
  else
    header.setStretchLastSection(true);
}

void RecordsPanel::refill_currencies() {
  const QString chosen = currency_->currentIndex() > 0 ? currency_->currentText() : QString();
  std::set<QString> currencies;
  if (const auto column = model_->column_named(currency_column_)) {
    for (int row = 0; row < model_->rowCount(); ++row) {
      const QString currency = model_->index(row, *column).data().toString();
      if (!currency.trimmed().isEmpty())
        currencies.insert(currency);
    }
  }
  const QSignalBlocker quiet(currency_);
  currency_->clear();
  currency_->addItem(all_currencies);
  for (const auto& currency : currencies)
    currency_->addItem(currency);
  // Keep the trader's choice across queries when the new result still has that currency.
  const int kept = chosen.isEmpty() ? 0 : currency_->findText(chosen);
  currency_->setCurrentIndex(kept < 0 ? 0 : kept);
  apply_currency_filter();
}

void RecordsPanel::apply_currency_filter() {
  const QString currency = currency_->currentIndex() > 0 ? currency_->currentText() : QString();
  proxy_->set_currency_filter(model_->column_named(currency_column_), currency);
}

void RecordsPanel::update_counts() {
  const int shown = proxy_->rowCount();
  const int total = model_->rowCount();
  counts_->setText(
      shown == total
          ? rows_text(static_cast<std::size_t>(total))
          : QStringLiteral("%1 of %2").arg(shown).arg(rows_text(static_cast<std::size_t>(total))));
}

}  // namespace fxdesk
