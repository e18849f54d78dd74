// Backfilling 36 months of Forex Factory pages from a loopback stand-in, four pages at a time,
// into a fresh store (process CPU time: the client's parsing and saving, plus the stand-in
// sending pages it generated before the timing); and one indicator's history with its surprise
// figures from a store of ten years of both sources.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "backfill_stand_in.hpp"
#include "fxdemo/history.hpp"
#include "fxproduct/backfill.hpp"
#include "fxproduct/surprise.hpp"
#include "fxstore/event_store.hpp"
#include "page_faults.hpp"
#include "temporary_folder.hpp"

namespace {

using namespace std::chrono;

void BM_Backfill36Months(benchmark::State& state) {
  const fxtest::TemporaryFolder folder("fxdesk-backfill-bench");
  const auto store = folder.path() / "events.sqlite";
  fxtest::MonthPagesStandIn service;
  const fxproduct::BackfillRequest request{2023y / January, 2025y / December};
  const fxproduct::BackfillLimits limits{.concurrency = 4, .requests_per_minute = 0};
  const auto now = floor<seconds>(system_clock::now());
  const fxproduct::BackfillConnection connection{"bench-key", service.endpoint()};
  // A first run makes the stand-in generate its pages, outside the timing.
  (void)fxproduct::run_backfill(connection, store, request,
                                fxproduct::plan_backfill(store, request, now), limits);
  std::size_t events = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(store);
    std::filesystem::remove(fxproduct::backfill_journal_path(store));
    const auto plan = fxproduct::plan_backfill(store, request, now);
    state.ResumeTiming();
    const auto report = fxproduct::run_backfill(connection, store, request, plan, limits);
    if (report.failed() != 0)
      state.SkipWithError("a page failed");
    events = report.events();
  }
  state.counters["pages"] = 36;
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_Backfill36Months)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Ten years of both sources' releases, made once per run of the program.
std::filesystem::path ten_year_store() {
  static const fxtest::TemporaryFolder folder("fxdesk-history-bench");
  static const auto file = [] {
    const auto path = folder.path() / "events.sqlite";
    fxstore::EventStore store(path);
    const auto seen = floor<seconds>(system_clock::now());
    for (const auto source : {fxcore::EventSource::forex_factory, fxcore::EventSource::fx_street})
      (void)store.import_releases(
          fxdemo::release_history(source, 2016y / December / 1, 2026y / November / 30), seen);
    return path;
  }();
  return file;
}

void BM_HistoryWithSurprises(benchmark::State& state) {
  const fxstore::EventStore store(ten_year_store());
  std::size_t releases = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const auto history = store.history(fxcore::EventSource::forex_factory, "USD", "CPI m/m");
    std::vector<fxcore::CalendarEvent> events;
    events.reserve(history.size());
    for (const auto& stored : history)
      events.push_back(stored.event);
    const auto surprises = fxproduct::surprises_of(events);
    releases = surprises.size();
    benchmark::DoNotOptimize(surprises.data());
  }
  state.counters["releases"] = static_cast<double>(releases);
  state.counters["stored_events"] = static_cast<double>(store.info().events);
}
BENCHMARK(BM_HistoryWithSurprises)->Unit(benchmark::kMillisecond);

}  // namespace
