/*
 * Draws one line of text cut to the label's width while `text()` keeps the whole string. Text and
 * width both decide whether a tooltip is needed, so `set_text` and `resizeEvent` each update it,
 * and `paintEvent` works out the shortened form afresh.
 */
#include "eliding_label.hpp"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

namespace fxdesk {
namespace {

// How many average characters a status line keeps however narrow the window.
constexpr int least_characters = 8;

}  // namespace

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// `QLabel::setText` is not virtual, so calling it directly would leave the old text's tooltip in
// place.
void ElidingLabel::set_text(const QString& text) {
  setText(text);
  update_tooltip();
}

void ElidingLabel::update_tooltip() {
  const bool cut = fontMetrics().horizontalAdvance(text()) > contentsRect().width();
  setToolTip(cut ? text() : QString());
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  update_tooltip();
}

// The width ignores the text, so a long message cannot raise it: with 7-pixel average characters
// and no margins it is 56 pixels.
QSize ElidingLabel::minimumSizeHint() const {
  const QMargins margins = contentsMargins();
  return {fontMetrics().averageCharWidth() * least_characters + margins.left() + margins.right(),
          QLabel::minimumSizeHint().height()};
}

void ElidingLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  const QRect room = contentsRect();
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
  style()->drawItemText(&painter, room, static_cast<int>(alignment()) | Qt::TextSingleLine,
                        option.palette, isEnabled(), shown, foregroundRole());
}

}  // namespace fxdesk
