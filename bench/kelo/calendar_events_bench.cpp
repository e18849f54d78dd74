// A month page (1,000 rows, about 2 MB) into rich events, beside the same page into event
// records: reading everything the page says about each event should cost little more than the
// records (goal: within 1.3 times). The same month as a plain fetch receives it, with the
// calendar's embedded state read as well, within 1.2 times the rendered page into rich events.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "calendar_events_reader.hpp"
#include "calendar_parser.hpp"
#include "fxdemo/pages.hpp"
#include "html/document.hpp"
#include "kelo/calendar_events.hpp"
#include "kelo/kelo.hpp"
#include "page_faults.hpp"

namespace {

using namespace std::chrono_literals;

// Times the path from one generated 1,000-row month page to calendar data, either plain records or
// rich events. Three of the benchmarks build the HTML tree inside the timed loop, so parsing the
// text and destroying the tree count; the two tree ones build it beforehand and time the read
// alone. The page text sits in function-local statics, made on first use outside any timed loop
// and alive until exit, so the benchmarks share it by reference.
const std::string& month_page() {
  static const std::string page = fxdemo::calendar_page_for_rows(1000);
  return page;
}

void BM_MonthPageToRecords(benchmark::State& state) {
  const std::string& page = month_page();
  const kelo::ForexFactory client("key");
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const fxcore::html::Document soup(page);
    // The records are declared after the tree and so destroyed before it; both destructions fall
    // inside the timed iteration.
    const kelo::Records records = kelo::detail::parse_calendar_document(client, soup);
    // The result is otherwise unused, so this keeps the compiler from dropping the work being
    // timed.
    benchmark::DoNotOptimize(records.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_MonthPageToRecords)->Unit(benchmark::kMillisecond);

void BM_MonthPageToRichEvents(benchmark::State& state) {
  const std::string& page = month_page();
  std::size_t events = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const fxcore::html::Document soup(page);
    // The month is a fixed date, not today's, so every run reads the page the same way.
    const fxcore::CalendarEvents rich = kelo::detail::read_calendar_events(
        soup, 2026y / std::chrono::February / 1, kelo::forex_factory_calendar_address);
    // The count is copied out because the events die with each iteration; the counter below shows
    // the last one, and a zero there would mean the walk found nothing.
    events = rich.size();
    benchmark::DoNotOptimize(rich.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_MonthPageToRichEvents)->Unit(benchmark::kMillisecond);

const std::string& month_page_as_sent() {
  static const std::string page =
      fxdemo::calendar_page_for_rows(1000, 1, fxdemo::PageShape::as_sent);
  return page;
}

void BM_MonthPageAsSentToRichEvents(benchmark::State& state) {
  const std::string& page = month_page_as_sent();
  std::size_t events = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const fxcore::html::Document soup(page);
    const fxcore::CalendarEvents rich = kelo::detail::read_calendar_events(
        soup, 2026y / std::chrono::February / 1, kelo::forex_factory_calendar_address);
    events = rich.size();
    benchmark::DoNotOptimize(rich.data());
  }
  // Throughput is taken over this page's own size, so compare times, not bytes per second, with
  // the rendered page.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_MonthPageAsSentToRichEvents)->Unit(benchmark::kMillisecond);

// The walks alone, on a tree built once.
void BM_MonthTreeToRecords(benchmark::State& state) {
  const fxcore::html::Document soup(month_page());
  const kelo::ForexFactory client("key");
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const kelo::Records records = kelo::detail::parse_calendar_document(client, soup);
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_MonthTreeToRecords)->Unit(benchmark::kMillisecond);

void BM_MonthTreeToRichEvents(benchmark::State& state) {
  // Setting this time against BM_MonthPageToRichEvents shows how much of that one goes on building
  // and freeing the tree.
  const fxcore::html::Document soup(month_page());
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const fxcore::CalendarEvents rich = kelo::detail::read_calendar_events(
        soup, 2026y / std::chrono::February / 1, kelo::forex_factory_calendar_address);
    benchmark::DoNotOptimize(rich.data());
  }
}
BENCHMARK(BM_MonthTreeToRichEvents)->Unit(benchmark::kMillisecond);

}  // namespace
