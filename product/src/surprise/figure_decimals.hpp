#pragma once

// The precision a site gives a figure, which a difference of two figures keeps and a sheet
// shows: the digits its text writes after the decimal point.

#include <cstddef>
#include <string_view>

#include "fxcore/calendar_event.hpp"

namespace fxproduct {

/// The digits `figure`'s text writes after its decimal point ("-2.10B" has two, "137K" none).
[[nodiscard]] inline int decimals_of(const fxcore::Figure& figure) noexcept {
  const std::string_view text = figure.text;
  const std::size_t point = text.find('.');
  if (point == std::string_view::npos)
    return 0;
  int count = 0;
  for (std::size_t i = point + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    ++count;
  return count;
}

}  // namespace fxproduct
