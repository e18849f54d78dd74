#include "table_panel.hpp"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSettings>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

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
      status_(new QLabel(this)),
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

  filters_->addWidget(filter_, 1);
  filters_->addWidget(currency_);
  filters_->addWidget(counts_);

  status_line_->addWidget(busy_bar_);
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
  connect(table_, &QTableView::activated, this, [this](const QModelIndex& index) {
    emit row_activated(proxy_->mapToSource(index).row());
  });
  update_counts();
}

TablePanel::~TablePanel() = default;

void TablePanel::set_busy(const QString& what) {
  busy_ = true;
  busy_bar_->show();
  status_->setText(QStringLiteral("Fetching %1…").arg(what.toLower()));
}

void TablePanel::show_report(const QString& what, std::size_t rows,
                             std::chrono::milliseconds elapsed,
                             const std::vector<QString>& messages, const QString& error) {
  busy_ = false;
  busy_bar_->hide();
  refill_currencies();
  fit_columns();
  update_counts();

  QString status = QStringLiteral("%1: %2 in %3 (at %4)")
                       .arg(what, rows_text(rows), seconds_text(elapsed),
                            QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
  if (!error.isEmpty())
    status = QStringLiteral("%1 failed: %2").arg(what, error);
  if (!messages.empty()) {
    status += QStringLiteral(" — ") + messages.front();
    if (messages.size() > 1)
      status += QStringLiteral(" (+%1 more in Messages)").arg(messages.size() - 1);
  }
  status_->setText(status);
  emit outcome_shown();
}

QString TablePanel::status_text() const {
  return status_->text();
}

void TablePanel::set_theme(const Theme&) {
  fit_columns();  // the theme's font may be wider
}

void TablePanel::save_state(QSettings& settings) const {
  settings.setValue(QStringLiteral("filter"), filter_->text());
  settings.setValue(QStringLiteral("currency"), wanted_currency_);
  if (impact_ != nullptr)
    settings.setValue(QStringLiteral("impact"), impact_->currentIndex());
}

void TablePanel::restore_state(QSettings& settings) {
  filter_->setText(settings.value(QStringLiteral("filter")).toString());
  wanted_currency_ = settings.value(QStringLiteral("currency")).toString();
  refill_currencies();
  if (impact_ != nullptr) {
    const int index = settings.value(QStringLiteral("impact"), 0).toInt();
    impact_->setCurrentIndex(index >= 0 && index < impact_->count() ? index : 0);
  }
}

const std::vector<std::pair<QString, fxcore::Impact>> TablePanel::impact_choices = {
    {QStringLiteral("All impacts"), fxcore::Impact::unknown},
    {QStringLiteral("Medium and up"), fxcore::Impact::medium},
    {QStringLiteral("High only"), fxcore::Impact::high},
};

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
  for (int column = 0; column < model_->columnCount(); ++column)
    header.setSectionResizeMode(column, QHeaderView::Interactive);
  table_->resizeColumnsToContents();
  // A long address must not push the wide column (a title, an event's name) out of sight.
  const int widest = std::max(240, table_->viewport()->width() * 2 / 5);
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
  const QSignalBlocker quiet(currency_);
  currency_->clear();
  currency_->addItem(all_currencies);
  for (const auto& currency : currencies)
    currency_->addItem(currency);
  // Keep the trader's choice across queries when the new result still has that currency.
  const int kept = wanted_currency_.isEmpty() ? 0 : currency_->findText(wanted_currency_);
  currency_->setCurrentIndex(kept < 0 ? 0 : kept);
  proxy_->set_currency_filter(kept > 0 ? wanted_currency_ : QString());
}

void TablePanel::update_counts() {
  const int shown = proxy_->rowCount();
  const int total = model_->rowCount();
  counts_->setText(
      shown == total
          ? rows_text(static_cast<std::size_t>(total))
          : QStringLiteral("%1 of %2").arg(shown).arg(rows_text(static_cast<std::size_t>(total))));
}

}  // namespace fxdesk
