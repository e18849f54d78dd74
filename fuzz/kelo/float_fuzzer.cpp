// convert_to_float on any text: never fails, and white space around the text changes nothing.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "decimal_text.hpp"
#include "normalisers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)kelo::detail::figure_to_float(text);

  const auto bare = kelo::detail::read_decimal(text);
  const auto padded = kelo::detail::read_decimal(" \t" + std::string(text) + "\xC2\xA0");
  if (bare.has_value() != padded.has_value())
    std::abort();
  if (bare && !(std::isnan(*bare) ? std::isnan(*padded) : *bare == *padded))
    std::abort();
  return 0;
}
