/*
 * Shows the change log as a table with a summary line above it. The constructor fills it once with
 * what the log already holds, and refill() then runs on each signal from the log. shown_ counts
 * the changes already in the table, which works because the log only ever appends.
 */
#include "changes_panel.hpp"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <chrono>

#include "change_log.hpp"

namespace fxdesk {
namespace {

QString text_of(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString source_name(fxcore::EventSource source) {
  // Any source other than FX Street is named Forex Factory here, so a further source would need
  // its own case.
  return source == fxcore::EventSource::fx_street ? QStringLiteral("FX Street")
                                                  : QStringLiteral("Forex Factory");
}

QString day_text(const std::optional<std::chrono::year_month_day>& date) {
  // A missing or impossible date leaves the cell empty.
  if (!date || !date->ok())
    return {};
  const QDate day(static_cast<int>(date->year()), static_cast<int>(unsigned(date->month())),
                  static_cast<int>(unsigned(date->day())));
  return day.toString(QStringLiteral("ddd d MMM"));
}

QString seen_text(std::chrono::sys_seconds at) {
  // The store's time counts seconds in UTC, and the user reads it as local clock time.
  return QDateTime::fromSecsSinceEpoch(at.time_since_epoch().count())
      .toLocalTime()
      .toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

const QString ChangesPanel::title = QStringLiteral("Changes");

ChangesPanel::ChangesPanel(const ChangeLog& log, QWidget* parent)
    : QWidget(parent), log_(log), summary_(new QLabel(this)), table_(new QTableWidget(this)) {
  setObjectName(QStringLiteral("changesPanel"));
  summary_->setObjectName(QStringLiteral("changesSummary"));
  table_->setObjectName(QStringLiteral("changesTable"));
  // The column count, the labels below, and the cells and loop in refill() must be changed
  // together.
  table_->setColumnCount(8);
  table_->setHorizontalHeaderLabels({QStringLiteral("Seen"), QStringLiteral("Source"),
                                     QStringLiteral("Date"), QStringLiteral("Currency"),
                                     QStringLiteral("Event"), QStringLiteral("Change"),
                                     QStringLiteral("Was"), QStringLiteral("Now")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setAlternatingRowColors(true);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // This has to follow the call for all columns, which would otherwise undo it. Column 4, "Event",
  // takes the spare width.
  table_->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(summary_);
  layout->addWidget(table_, 1);

  connect(&log_, &ChangeLog::changed, this, &ChangesPanel::refill);
  // Changes logged before the panel existed sent their signal too early for it, so they are
  // fetched here.
  refill();
}

QString ChangesPanel::summary_text() const {
  return summary_->text();
}

void ChangesPanel::refill() {
  // Rewritten on each call, so an empty log also has its line, such as "0 changes since 14:02".
  summary_->setText(log_.summary());
  const fxstore::Changes& changes = log_.changes();
  // Only the changes not shown yet, each inserted at the top: the newest first.
  for (; shown_ < changes.size(); ++shown_) {
    const fxstore::Change& change = changes[shown_];
    // The order of the cells is that of the header labels.
    const QString cells[] = {seen_text(change.at),
                             source_name(change.source),
                             day_text(change.date),
                             QString::fromStdString(change.currency),
                             QString::fromStdString(change.name),
                             text_of(fxstore::to_string(change.kind)),
                             QString::fromStdString(change.old_text),
                             QString::fromStdString(change.new_text)};
    // The log runs from oldest to newest, so with A before B, A goes in first and B then pushes it
    // down to row 1.
    table_->insertRow(0);
    for (int column = 0; column < 8; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      item->setToolTip(describe_change(change));
      // The table takes ownership of the item.
      table_->setItem(0, column, item);
    }
  }
}

}  // namespace fxdesk
