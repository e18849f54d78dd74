/*
 * Decides row by row what a table shows, reading the source model only through its roles. Each
 * setter stores its criterion and has the rows filtered again, but returns early when nothing
 * changed. A row must pass currency, impact and text together.
 */
#include "record_filter_proxy.hpp"

#include "table_roles.hpp"

namespace fxdesk {

RecordFilterProxy::RecordFilterProxy(QAbstractItemModel& model, QObject* parent)
    : QSortFilterProxyModel(parent) {
  setSourceModel(&model);
  setSortRole(table_role::sort);
}

void RecordFilterProxy::set_text_filter(const QString& text) {
  // Row texts are lower-cased too, so a plain case-sensitive search suffices: " CPI " is stored as
  // "cpi".
  const QString needle = text.trimmed().toLower();
  if (needle == needle_)
    return;
  needle_ = needle;
  invalidateRowsFilter();
}

void RecordFilterProxy::set_currency_filter(const QString& currency) {
  if (currency == currency_)
    return;
  currency_ = currency;
  invalidateRowsFilter();
}

void RecordFilterProxy::set_minimum_impact(fxcore::Impact minimum) {
  if (minimum == minimum_impact_)
    return;
  minimum_impact_ = minimum;
  invalidateRowsFilter();
}

bool RecordFilterProxy::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const {
  const QModelIndex row = sourceModel()->index(source_row, 0, source_parent);
  if (!currency_.isEmpty() && row.data(table_role::currency).toString() != currency_)
    return false;
  if (minimum_impact_ != fxcore::Impact::unknown) {
    const QVariant impact = row.data(table_role::impact);
    // A row without an impact value is dropped once a minimum is set.
    if (!impact.isValid() || impact.toInt() < static_cast<int>(minimum_impact_))
      return false;
  }
  return needle_.isEmpty() || row.data(table_role::row_text).toString().contains(needle_);
}

}  // namespace fxdesk
