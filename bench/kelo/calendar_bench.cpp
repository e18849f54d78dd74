// The calendar's hot paths: a month page (about 2 MB, 1,000 rows) into records, and the CSV
// writer on 10,000 records.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "calendar_parser.hpp"
#include "fxdemo/pages.hpp"
#include "html/document.hpp"
#include "kelo/kelo.hpp"
#include "page_faults.hpp"

namespace {

// Times the way from a month page to records, split into building the tree, parsing a tree already
// built, and both in one, and then the way from records to CSV text. The page of 1,000 rows is
// generated once and shared by the three split benchmarks, so their times can be set against each
// other. Two more parse other pages: one goes through a hundred different ones, the other makes a
// single parse meant for a fresh process. The CSV pair runs on made-up records and needs no page.
const std::string& month_page() {
  static const std::string page = fxdemo::calendar_page_for_rows(1000);
  return page;
}

void BM_CalendarTree(benchmark::State& state) {
  const std::string& page = month_page();
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    fxcore::html::Document soup(page);
    // Keeps the tree from being optimised away; its destruction at the end of the iteration is
    // timed too.
    benchmark::DoNotOptimize(soup);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_CalendarTree)->Unit(benchmark::kMillisecond);

void BM_CalendarTreeAndParse(benchmark::State& state) {
  const std::string& page = month_page();
  const kelo::ForexFactory client("key");
  std::size_t rows = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const fxcore::html::Document soup(page);
    const kelo::Records records = kelo::detail::parse_calendar_document(client, soup);
    // Each iteration parses the same page, so the last count stands for all of them in the counter
    // below.
    rows = records.size();
    benchmark::DoNotOptimize(records.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  state.counters["records"] = static_cast<double>(rows);
  state.counters["page_MB"] = static_cast<double>(page.size()) / 1e6;
}
BENCHMARK(BM_CalendarTreeAndParse)->Unit(benchmark::kMillisecond);

void BM_CalendarParseOnly(benchmark::State& state) {
  // The tree is built once, outside the loop, so only the parser is timed. The rate is still given
  // in bytes of page text, to compare with the two benchmarks above.
  const fxcore::html::Document soup(month_page());
  const kelo::ForexFactory client("key");
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const kelo::Records records = kelo::detail::parse_calendar_document(client, soup);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * month_page().size()));
}
BENCHMARK(BM_CalendarParseOnly)->Unit(benchmark::kMillisecond);

// Page text to records as a long-running window meets it: a different month page every time
// (100 of them, generated beforehand), so that nothing but the parser's own reuse of memory
// keeps page faults down. The counter is per page.
void BM_HundredPagesInARow(benchmark::State& state) {
  // The pages are static because the function may be called more than once, and they are made
  // before the counter starts. At about 2 MB each they hold some 200 MB for the rest of the
  // process.
  static const std::vector<std::string> pages = [] {
    std::vector<std::string> made;
    for (std::uint32_t seed = 1; seed <= 100; ++seed)
      made.push_back(fxdemo::calendar_page_for_rows(1000, seed));
    return made;
  }();
  const kelo::ForexFactory client("key");
  std::size_t next = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const kelo::Records records = client.parse_soup_data(pages[next]);
    // Wraps from page 99 to page 0.
    next = (next + 1) % pages.size();
    benchmark::DoNotOptimize(records.data());
  }
}
// The fixed count of 300 takes each of the hundred pages exactly three times.
BENCHMARK(BM_HundredPagesInARow)->Unit(benchmark::kMillisecond)->Iterations(300);

// The first parse of a fresh process (run this one alone: --benchmark_filter=FirstParse).
void BM_FirstParseOfTheProcess(benchmark::State& state) {
  const std::string page = fxdemo::calendar_page_for_rows(1000, 7);
  const kelo::ForexFactory client("key");
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const kelo::Records records = client.parse_soup_data(page);
    benchmark::DoNotOptimize(records.data());
  }
}
// One iteration only, as a second would find the process already warmed up by the first.
BENCHMARK(BM_FirstParseOfTheProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

kelo::Records ten_thousand_records() {
  kelo::Records records;
  records.reserve(10'000);
  for (int i = 0; i < 10'000; ++i) {
    // The fields differ in kind on purpose of the writer's branches: every seventh time is an
    // empty value, the name has a comma and so needs quoting, and the numbers are whole or
    // fractional. 0.1 * 3 is not exactly 0.3 in a double, so some figures have many digits.
    records.push_back(kelo::Record{{"Date", "Mon Jan " + std::to_string(1 + i % 28)},
                                   {"Time", i % 7 == 0 ? kelo::Value() : kelo::Value("8:30am")},
                                   {"Currency", "USD"},
                                   {"Name", "Event, number " + std::to_string(i)},
                                   {"Actual", 0.1 * i},
                                   {"Forecast", i % 3 == 0 ? kelo::Value(0) : kelo::Value(1.25)},
                                   {"Previous", 0}});
  }
  return records;
}

void BM_CsvWriter(benchmark::State& state) {
  const kelo::RecordTable table(ten_thousand_records());
  std::size_t bytes = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const std::string csv = table.to_csv();
    // The rate counts the CSV text written, as there is no input text to measure.
    bytes = csv.size();
    benchmark::DoNotOptimize(csv.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CsvWriter)->Unit(benchmark::kMillisecond);

void BM_CsvTableAndWriter(benchmark::State& state) {
  const kelo::Records records = ten_thousand_records();
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    // The records are const and stay intact, so each iteration builds its table from the same
    // data. The time beyond BM_CsvWriter is the cost of making and destroying that table.
    const std::string csv = kelo::RecordTable(records).to_csv();
    benchmark::DoNotOptimize(csv.data());
  }
}
BENCHMARK(BM_CsvTableAndWriter)->Unit(benchmark::kMillisecond);

}  // namespace
