/*
 * Marks changed events while the view draws its cells, without a model of its own. Painting and
 * tooltips both go through key_of(), which follows an index down to the bottom model's row and
 * asks for its event key, and then look that key up in the change log. Nothing is cached, so a
 * repaint after the log's signal is enough to show new marks.
 */
#include "change_mark_delegate.hpp"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QToolTip>

#include "change_log.hpp"

namespace fxdesk {
namespace {

// Amber, apart from the blue and vermillion of better and worse figures.
QIcon change_marker() {
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xe6, 0x9f, 0x00));
  // The corners stay half a pixel inside the 12 by 12 picture, so smoothing does not cut them off.
  painter.drawPolygon(
      QPolygonF({QPointF(6, 0.5), QPointF(11.5, 6), QPointF(6, 11.5), QPointF(0.5, 6)}));
  return QIcon(pixmap);
}

}  // namespace

ChangeMarkDelegate::ChangeMarkDelegate(const ChangeLog& log, KeyOfRow key_of_row,
                                       QAbstractItemView& view)
    : QStyledItemDelegate(&view),
      log_(log),
      key_of_row_(std::move(key_of_row)),
      marker_(change_marker()) {
  // The view does not take ownership of a delegate. It deletes this one because it was passed to
  // the base class as the parent.
  view.setItemDelegate(this);
  // With the view as context, the connection ends when the view is destroyed and the captured
  // reference is not used after that.
  connect(&log_, &ChangeLog::changed, &view, [&view] { view.viewport()->update(); });
}

std::string ChangeMarkDelegate::key_of(const QModelIndex& index) const {
  QModelIndex bottom = index;
  // Each proxy may sort or filter, so row 0 on screen can be row 7 further down. An invalid index
  // has no model, which ends the loop as well.
  while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(bottom.model()))
    bottom = proxy->mapToSource(bottom);
  if (!bottom.isValid())
    return {};
  return key_of_row_(bottom.row());
}

bool ChangeMarkDelegate::is_marked(const QModelIndex& index) const {
  const std::string key = key_of(index);
  // An empty key means that the row has no event, so it is never marked.
  return !key.empty() && !log_.changes_of(key).empty();
}

QString ChangeMarkDelegate::tooltip(const QModelIndex& index) const {
  QStringList lines;
  if (const QString own = index.data(Qt::ToolTipRole).toString(); !own.isEmpty())
    lines << own;
  if (const std::string key = key_of(index); !key.empty())
    for (const fxstore::Change* change : log_.changes_of(key))
      lines << describe_change(*change);
  return lines.join(QLatin1Char('\n'));
}

bool ChangeMarkDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
  if (event == nullptr || event->type() != QEvent::ToolTip || !is_marked(index))
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  QToolTip::showText(event->globalPos(), tooltip(index), view);
  return true;
}

void ChangeMarkDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
  // The base call comes first because it fills the option from the model and would overwrite the
  // marker.
  QStyledItemDelegate::initStyleOption(option, index);
  if (index.column() != 0 || !is_marked(index))
    return;
  // Takes the place of an icon the model gives for this cell. The size hint uses the same option,
  // so room is left for the marker.
  option->icon = marker_;
  option->features |= QStyleOptionViewItem::HasDecoration;
  option->decorationSize = QSize(12, 12);
}

}  // namespace fxdesk
