// Any page text gives events without raising; each has the eight keys. The first byte picks the
// reference date, so that the year choice meets every month and both kinds of year.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "event_rows.hpp"

// Unreadable dates print a line each; the fuzzer has no use for them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr)
    std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace std::chrono;
  static const std::vector<std::string> currencies = {"USD", "EUR", "GBP", "JPY",
                                                      "AUD", "CAD", "CHF", "NZD"};
  if (size == 0)
    return 0;
  const year_month_day reference{sys_days{2023y / January / 1} + days{data[0] * 3}};
  const std::string_view html(reinterpret_cast<const char*>(data + 1), size - 1);
  for (const auto& event : brellin::parse_widget_rows(html, currencies, reference)) {
    if (event.size() != 8)
      std::abort();
  }
  return 0;
}
