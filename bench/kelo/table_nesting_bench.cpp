// A month page (1,000 rows, about 2 MB) beside hostile pages of about its size whose rows are
// nested in one another, into event records and into rich events. Goal: no hostile shape costs
// more than 3 times the clean page.
//
//   clean          the month page
//   towers         its rows in towers as deep as tables are read (kMaxTableNesting)
//   one_tower      its rows all nested in one another, far past the bound
//   bare_towers    towers of short rows (four small cells): the most levels for the bytes

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "fxdemo/pages.hpp"
#include "html/table_rows.hpp"
#include "nested_rows.hpp"
#include "page_runs.hpp"

namespace {

const std::string& clean_page() {
  static const std::string page = fxdemo::calendar_page_for_rows(1000);
  return page;
}

std::string towers() {
  return fxbench::nest_rows(clean_page(), fxcore::html::kMaxTableNesting);
}

std::string one_tower() {
  return fxbench::nest_rows(clean_page(), SIZE_MAX);
}

std::string bare_towers() {
  std::string rows;
  while (rows.size() < clean_page().size()) {
    rows.append(
        "<tr><td class=\"calendar__cell calendar__time\">8:30am</td>"
        "<td class=\"calendar__cell calendar__currency\">USD</td>"
        "<td class=\"calendar__cell calendar__event\">CPI m/m</td>"
        "<td class=\"calendar__cell calendar__actual actual\"><span class=\"better\">0.3%</span>");
    rows.append(fxbench::kGeneratedRowEnd);
  }
  return fxbench::nest_rows("<html><body><section>header</section><section><table>" + rows +
                                "</table></section></body></html>",
                            fxcore::html::kMaxTableNesting);
}

std::string clean() {
  return clean_page();
}

using fxbench::page_to_records;
using fxbench::page_to_rich_events;

BENCHMARK_CAPTURE(page_to_records, clean, clean)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_records, towers, towers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_records, one_tower, one_tower)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_records, bare_towers, bare_towers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_rich_events, clean, clean)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_rich_events, towers, towers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_rich_events, one_tower, one_tower)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_rich_events, bare_towers, bare_towers)->Unit(benchmark::kMillisecond);

}  // namespace
