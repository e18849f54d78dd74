/*
 * Maps impact levels and outcome marks to the words, colours and icons of the calendars.
 * `EventLook::of` chooses its colours by theme mode, while the impact colours are the same in both
 * modes. An unknown level gives an empty word, an invalid colour and, because `impact_marker`
 * tests that colour, a null icon.
 */
#include "event_look.hpp"

#include <QPainter>
#include <QPixmap>

namespace fxdesk {

EventLook EventLook::of(const Theme& theme) {
  EventLook look;
  const bool dark = theme.mode == ThemeMode::dark;
  look.better = dark ? QColor(0x56, 0xb4, 0xe9) : QColor(0x00, 0x72, 0xb2);
  look.worse = dark ? QColor(0xff, 0x8c, 0x42) : QColor(0xd5, 0x5e, 0x00);
  look.today = dark ? QColor(0x26, 0x33, 0x44) : QColor(0xee, 0xf4, 0xfc);
  look.next = dark ? QColor(0x1f, 0x4f, 0x86) : QColor(0xcc, 0xe0, 0xfa);
  look.muted_text = theme.muted_text;
  return look;
}

QString impact_word(fxcore::Impact impact) {
  // Having no `default` lets the compiler warn when a level is added without a word for it.
  switch (impact) {
    case fxcore::Impact::high:
      return QStringLiteral("High");
    case fxcore::Impact::medium:
      return QStringLiteral("Medium");
    case fxcore::Impact::low:
      return QStringLiteral("Low");
    case fxcore::Impact::non_economic:
      return QStringLiteral("Holiday");
    case fxcore::Impact::unknown:
      break;
  }
  return {};
}

QColor impact_colour(fxcore::Impact impact) {
  switch (impact) {
    case fxcore::Impact::high:
      return {0xd5, 0x5e, 0x00};
    case fxcore::Impact::medium:
      return {0xe6, 0x9f, 0x00};
    case fxcore::Impact::low:
      return {0xf0, 0xe4, 0x42};
    case fxcore::Impact::non_economic:
      return {0x9a, 0xa3, 0xad};
    case fxcore::Impact::unknown:
      break;
  }
  return {};
}

QIcon impact_marker(fxcore::Impact impact) {
  const QColor colour = impact_colour(impact);
  if (!colour.isValid())
    return {};
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour.darker(140), 1));
  painter.setBrush(colour);
  // The circle spans 1.5 to 10.5 and its 1-pixel outline adds half a pixel on each side, so it
  // covers 1 to 11 and fits the 12-pixel pixmap uncut.
  painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  // Painting has to end before the pixmap is handed to the icon.
  painter.end();
  return QIcon(pixmap);
}

QString outcome_words(fxcore::Outcome outcome) {
  switch (outcome) {
    case fxcore::Outcome::better:
      return QStringLiteral("Better than expected");
    case fxcore::Outcome::worse:
      return QStringLiteral("Worse than expected");
    case fxcore::Outcome::none:
      break;
  }
  return {};
}

}  // namespace fxdesk
