// A month of widget rows beside pages of about its size whose rows are nested in one another,
// into widget rows and into rich events. Goal: no hostile shape costs more than 3 times the
// clean page.
//
//   clean       the month's widget page (with the volatility column)
//   towers      its rows in towers as deep as tables are read (kMaxTableNesting)
//   one_tower   its rows all nested in one another, far past the bound

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "brellin/calendar_events.hpp"
#include "event_rows.hpp"
#include "fxdemo/pages.hpp"
#include "html/table_rows.hpp"
#include "nested_rows.hpp"
#include "page_faults.hpp"

namespace {

using namespace std::chrono;

const std::vector<std::string> currencies = {"USD", "EUR", "GBP", "JPY",
                                             "AUD", "CAD", "CHF", "NZD"};
constexpr year_month_day reference_date = 2025y / June / 16;

const std::string& clean_page() {
  static const std::string page =
      fxdemo::render_widget_page(2025y / June / 1, 2025y / June / 30,
                                 fxdemo::widget_events(2025y / June / 1, 2025y / June / 30), true);
  return page;
}

std::string clean() {
  return clean_page();
}

std::string towers() {
  return fxbench::nest_rows(clean_page(), fxcore::html::kMaxTableNesting);
}

std::string one_tower() {
  return fxbench::nest_rows(clean_page(), SIZE_MAX);
}

void page_to_rows(benchmark::State& state, std::string (*make_page)()) {
  const std::string page = make_page();
  std::size_t rows = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const auto parsed = brellin::parse_widget_rows(page, currencies, reference_date);
    rows = parsed.size();
    benchmark::DoNotOptimize(parsed.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  state.counters["page_MB"] = static_cast<double>(page.size()) / 1e6;
  state.counters["rows"] = static_cast<double>(rows);
}

void page_to_rich_events(benchmark::State& state, std::string (*make_page)()) {
  const std::string page = make_page();
  std::size_t events = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const auto rich = brellin::read_calendar_events(page, currencies, reference_date);
    events = rich.size();
    benchmark::DoNotOptimize(rich.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  state.counters["page_MB"] = static_cast<double>(page.size()) / 1e6;
  state.counters["events"] = static_cast<double>(events);
}

BENCHMARK_CAPTURE(page_to_rows, clean, clean)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_rows, towers, towers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_rows, one_tower, one_tower)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_rich_events, clean, clean)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_rich_events, towers, towers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(page_to_rich_events, one_tower, one_tower)->Unit(benchmark::kMillisecond);

}  // namespace
