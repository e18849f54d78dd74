#include "record_filter_proxy.hpp"

#include "record_table_model.hpp"

namespace fxdesk {

RecordFilterProxy::RecordFilterProxy(RecordTableModel& model, QObject* parent)
    : QSortFilterProxyModel(parent), model_(model) {
  setSourceModel(&model);
  setSortRole(RecordTableModel::sort_role);
}

void RecordFilterProxy::set_text_filter(const QString& text) {
  const QString needle = text.trimmed().toLower();
  if (needle == needle_)
    return;
  needle_ = needle;
  invalidateRowsFilter();
}

void RecordFilterProxy::set_currency_filter(std::optional<int> column, const QString& currency) {
  currency_column_ = currency.isEmpty() ? std::nullopt : column;
  currency_ = currency;
  invalidateRowsFilter();
}

bool RecordFilterProxy::filterAcceptsRow(int source_row, const QModelIndex&) const {
  if (currency_column_) {
    const QModelIndex cell = model_.index(source_row, *currency_column_);
    if (model_.data(cell, Qt::DisplayRole).toString() != currency_)
      return false;
  }
  return needle_.isEmpty() || model_.row_text(source_row).contains(needle_);
}

}  // namespace fxdesk
