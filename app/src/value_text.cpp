/*
 * Turns one record value into its cell text and into the key its column sorts by; `sort_key` falls
 * back on `display_text` for whatever is not a number.
 */
#include "value_text.hpp"

#include <QStringList>

#include <string_view>

#include "whitespace.hpp"

namespace fxdesk {

QString display_text(const fxcore::Value& value) {
  using Kind = fxcore::Value::Kind;
  switch (value.kind()) {
    case Kind::absent:
      return {};
    case Kind::text: {
      // Pages pad texts with white space (&nbsp; included) that means nothing in a cell.
      const std::string_view text = fxcore::trim(value.text());
      // The trimmed view need not end in a null character, so its length is passed along.
      return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Kind::integer:
      return QString::number(value.integer());
    case Kind::floating:
      return QString::fromStdString(fxcore::shortest_decimal(value.floating()));
    case Kind::text_list: {
      QStringList lines;
      for (const auto& text : value.text_list())
        lines.push_back(QString::fromStdString(text));
      return lines.join(QLatin1Char('\n'));
    }
  }
  return {};
}

QVariant sort_key(const fxcore::Value& value) {
  // Integers become doubles so that they compare with floating cells of the same column; beyond
  // 2^53 neighbours can share a key.
  if (value.is_integer())
    return QVariant(static_cast<double>(value.integer()));
  if (value.is_floating())
    return QVariant(value.floating());
  return QVariant(display_text(value));
}

}  // namespace fxdesk
