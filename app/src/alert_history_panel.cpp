/*
 * Shows alerts as rows of text in a list widget; the rows are the only store, and entries() reads
 * them back from top to bottom.
 */
#include "alert_history_panel.hpp"

namespace fxdesk {

const QString AlertHistoryPanel::title = QStringLiteral("Alert history");

AlertHistoryPanel::AlertHistoryPanel(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("alertHistory"));
  setWordWrap(true);
  setAlternatingRowColors(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void AlertHistoryPanel::add(const QDateTime& at, const QString& title, const QString& text) {
  const QString line = text.isEmpty() ? title : QStringLiteral("%1 — %2").arg(title, text);
  // Created without a parent, since passing the list would append the item at the bottom;
  // insertItem() puts it on top and hands it to the list.
  auto* item = new QListWidgetItem(
      QStringLiteral("%1  %2").arg(at.toString(QStringLiteral("ddd HH:mm")), line));
  item->setToolTip(at.toString(QStringLiteral("ddd d MMM yyyy HH:mm:ss t")));
  insertItem(0, item);
}

QStringList AlertHistoryPanel::entries() const {
  QStringList lines;
  for (int row = 0; row < count(); ++row)
    lines << item(row)->text();
  return lines;
}

}  // namespace fxdesk
