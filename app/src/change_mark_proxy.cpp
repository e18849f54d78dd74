/*
 * Adds change marks to a calendar model by answering two roles itself. data() looks up the row's
 * event key in the log on request, and refresh_marks() tells the views to ask again when the log
 * or the colour changes.
 */
#include "change_mark_proxy.hpp"

#include <QStringList>

#include "change_log.hpp"

namespace fxdesk {

ChangeMarkProxy::ChangeMarkProxy(const ChangeLog& log, KeyOfRow key_of_row, QObject* parent)
    : QIdentityProxyModel(parent), log_(log), key_of_row_(std::move(key_of_row)) {
  connect(&log_, &ChangeLog::changed, this, &ChangeMarkProxy::refresh_marks);
}

void ChangeMarkProxy::set_marker_colour(QColor colour) {
  marker_colour_ = colour;
  refresh_marks();
}

bool ChangeMarkProxy::is_marked(int row) const {
  // key_of_row_ is called only for rows the source model really has.
  if (row < 0 || sourceModel() == nullptr || row >= sourceModel()->rowCount())
    return false;
  return !log_.changes_of(key_of_row_(row)).empty();
}

QVariant ChangeMarkProxy::data(const QModelIndex& index, int role) const {
  if (!index.isValid() ||
      (role != Qt::ToolTipRole && !(role == Qt::DecorationRole && index.column() == 0)))
    return QIdentityProxyModel::data(index, role);
  // An identity proxy keeps the row numbers, so this row can be used for the source model as it
  // is.
  const auto changes = log_.changes_of(key_of_row_(index.row()));
  if (changes.empty())
    return QIdentityProxyModel::data(index, role);
  // The standard delegate draws a colour given for this role as a small filled square.
  if (role == Qt::DecorationRole)
    return marker_colour_;
  QStringList lines;
  const QString own = QIdentityProxyModel::data(index, role).toString();
  if (!own.isEmpty())
    lines << own;
  for (const fxstore::Change* change : changes)
    lines << describe_change(*change);
  return lines.join(QLatin1Char('\n'));
}

void ChangeMarkProxy::refresh_marks() {
  const int rows = rowCount();
  const int columns = columnCount();
  // An empty model has no valid corner cells to report. Otherwise the whole table is reported, as
  // the signal does not say which events changed.
  if (rows > 0 && columns > 0)
    emit dataChanged(index(0, 0), index(rows - 1, columns - 1),
                     {Qt::DecorationRole, Qt::ToolTipRole});
}

}  // namespace fxdesk
