// convert_to_datetime on any text: never fails, and every time it reads lies on 1 January 1900
// within the day.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "normalisers.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = kelo::detail::clock_text_to_datetime(text);
  if (value && (value->year != 1900 || value->month != 1 || value->day != 1 || value->hour > 23 ||
                value->minute > 59 || value->second != 0)) {
    std::abort();
  }
  return 0;
}
