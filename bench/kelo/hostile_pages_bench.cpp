// Calendar pages of about 10 MB, page text to records, set against each other: a clean month
// page of realistic rows, and four hostile shapes that must stay within a small multiple of its
// time (implied end tags make unclosed rows and cells siblings; nested tables are bounded).
//
//   clean             generated calendar rows
//   unclosed_cells    1,000,000 <td> without </td> in one row
//   unclosed_rows     100,000 <tr> of several cells, nothing closed
//   nested_tables     100,000 tables, each in a cell of the one before
//   deep_divs         1,000,000 nested <div> in one cell

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "fxdemo/pages.hpp"
#include "page_runs.hpp"

namespace {

constexpr std::size_t kTargetBytes = 10'000'000;

// A page whose second section holds a table with `rows`.
std::string calendar_page(const std::string& rows) {
  return "<html><body><section>header</section><section><table>" + rows +
         "</table></section></body></html>";
}

std::string repeated(std::string_view piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i)
    text.append(piece);
  return text;
}

std::string clean_page() {
  // About 2.15 MB per 1,000 rows.
  return fxdemo::calendar_page_for_rows(kTargetBytes / 2150);
}

std::string unclosed_cells_page() {
  return calendar_page("<tr><td class=\"calendar__event\">Event" +
                       repeated("<td>12.5%", 1'000'000));
}

std::string unclosed_rows_page() {
  return calendar_page(
      repeated("<tr><td class=calendar__time>8:30am<td class=calendar__currency>USD"
               "<td class=calendar__event>Retail Sales m/m",
               100'000));
}

std::string nested_tables_page() {
  return calendar_page(
      "<tr>" + repeated("<td class=\"calendar__time\">8:30am<td class=\"calendar__currency\">USD"
                        "<td class=\"calendar__event\">Retail Sales<table><tr>",
                        100'000));
}

std::string deep_divs_page() {
  return calendar_page("<tr><td class=\"calendar__currency\">USD<td class=\"calendar__event\">" +
                       repeated("<div>News", 1'000'000));
}

using fxbench::page_to_records;

BENCHMARK_CAPTURE(page_to_records, clean, clean_page)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_records, unclosed_cells, unclosed_cells_page)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_records, unclosed_rows, unclosed_rows_page)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_records, nested_tables, nested_tables_page)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_records, deep_divs, deep_divs_page)->Unit(benchmark::kMillisecond);

}  // namespace
