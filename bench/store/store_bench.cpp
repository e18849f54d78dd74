// The event store: saving a month of 1,000 events with change detection (the first look at the
// month, and a refresh with a few changes), loading one indicator's history from a store that
// holds two years of both sources, and opening and saving into a store of ten years. The month's
// saves and the history in a ten-year store run on both back-ends side by side: the SQLite file
// and a PostgreSQL 15 on loopback (skipped where none can be started).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "../../tests/support/postgres_server.hpp"
#include "../../tests/support/temporary_folder.hpp"
#include "fxdemo/history.hpp"
#include "fxdemo/pages.hpp"
#include "fxstore/event_store.hpp"
#include "fxstore/maintenance.hpp"
#include "page_faults.hpp"

namespace {

using namespace std::chrono;
using fxcore::CalendarEvent;
using fxcore::EventSource;

// A fresh folder for the benchmark's store file, removed with the object.
struct StoreFolder : fxtest::TemporaryFolder {
  StoreFolder() : fxtest::TemporaryFolder("fxstore-bench") {}
  [[nodiscard]] std::filesystem::path file() const { return path() / "events.sqlite"; }
};

enum class Backend : std::uint8_t { sqlite, postgresql };

// The PostgreSQL server of this run, started at the first use and stopped at exit, with the
// server's usual flushing to disk; null (and `why_not` set) where none can be started.
fxtest::PostgresServer* postgres(std::string& why_not) {
  static std::string reason;
  static const std::unique_ptr<fxtest::PostgresServer> server =
      []() -> std::unique_ptr<fxtest::PostgresServer> {
    try {
      auto started = fxtest::PostgresServer::start(true);
      started->use_password_file();
      return started;
    } catch (const std::exception& error) {
      reason = "PostgreSQL skipped: " + std::string(error.what());
      return nullptr;
    }
  }();
  why_not = reason;
  return server.get();
}

// A store no one has used on `backend`: a file in `folder`, or a fresh database. Empty when the
// back-end cannot run here (the benchmark is then skipped with the reason).
std::string fresh_store(Backend backend, const StoreFolder& folder, benchmark::State& state) {
  if (backend == Backend::sqlite) {
    std::filesystem::remove(folder.file());
    return folder.file().string();
  }
  std::string why_not;
  fxtest::PostgresServer* server = postgres(why_not);
  if (server == nullptr) {
    state.SkipWithError(why_not.c_str());
    return {};
  }
  return server->fresh_database();
}

fxcore::Figure figure(const std::string& text) {
  fxcore::Figure result;
  result.text = text;
  return result;
}

// The generated calendar's events as the Forex Factory client reads them.
fxcore::CalendarEvents calendar_month(const std::vector<fxdemo::CalendarEvent>& page) {
  fxcore::CalendarEvents events;
  events.reserve(page.size());
  for (const fxdemo::CalendarEvent& row : page) {
    CalendarEvent event;
    event.source = EventSource::forex_factory;
    event.id = std::to_string(row.id);
    event.date = row.date;
    event.time_text = row.time;
    event.currency = row.currency;
    event.country_code = row.country_code;
    event.name = row.name;
    event.impact = fxdemo::core_impact(row.impact);
    event.actual = figure(row.actual);
    event.forecast = figure(row.forecast);
    event.previous = figure(row.previous);
    event.previous_revised_from = row.revised_from;
    events.push_back(std::move(event));
  }
  return events;
}

// The widget's rows as the FX Street client reads them.
fxcore::CalendarEvents widget_days(const std::vector<fxdemo::WidgetRow>& rows) {
  fxcore::CalendarEvents events;
  events.reserve(rows.size());
  for (const fxdemo::WidgetRow& row : rows) {
    CalendarEvent event;
    event.source = EventSource::fx_street;
    event.date = row.date;
    event.time_text = row.time;
    event.currency = row.currency;
    event.country_code = row.country_code;
    event.name = row.event;
    event.actual = figure(row.actual);
    event.forecast = figure(row.consensus);
    event.previous = figure(row.previous);
    events.push_back(std::move(event));
  }
  return events;
}

const fxstore::Period bench_month{EventSource::forex_factory, 2026y / January / 4,
                                  2026y / February / 28};

fxcore::CalendarEvents thousand_events() {
  return calendar_month(fxdemo::calendar_events_for_rows(1000));
}

sys_seconds clock_at(std::int64_t step) {
  return sys_seconds{sys_days{2026y / March / 11}} + seconds{step};
}

void BM_SaveMonthFirstLook(benchmark::State& state, Backend backend) {
  const fxcore::CalendarEvents month = thousand_events();
  StoreFolder folder;
  std::optional<fxstore::EventStore> store;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    state.PauseTiming();
    store.reset();  // closing folds the log into the file: not part of a save
    const std::string address = fresh_store(backend, folder, state);
    if (address.empty())
      break;
    store.emplace(address);
    // A store in use: its log file exists already.
    (void)store->save({EventSource::fx_street, bench_month.first, bench_month.last}, {},
                      clock_at(0));
    state.ResumeTiming();
    benchmark::DoNotOptimize(store->save(bench_month, month, clock_at(0)));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(month.size()));
}
BENCHMARK_CAPTURE(BM_SaveMonthFirstLook, sqlite, Backend::sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveMonthFirstLook, postgresql, Backend::postgresql)
    ->Unit(benchmark::kMillisecond);

void BM_ResaveMonthFewChanges(benchmark::State& state, Backend backend) {
  fxcore::CalendarEvents month = thousand_events();
  StoreFolder folder;
  const std::string address = fresh_store(backend, folder, state);
  if (address.empty())
    return;
  fxstore::EventStore store(address);
  (void)store.save(bench_month, month, clock_at(0));
  std::int64_t step = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    ++step;
    // A refresh: three actuals released, a forecast revised, an event moved.
    for (std::size_t index : {10u, 400u, 800u})
      month[index].actual = figure(std::to_string(step) + "%");
    month[500].forecast = figure(std::to_string(step) + "K");
    month[600].time_text = step % 2 == 0 ? "9:00am" : "9:30am";
    const fxstore::SaveResult saved = store.save(bench_month, month, clock_at(step));
    if (saved.changes.size() != 5)
      state.SkipWithError("expected five changes");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(month.size()));
}
BENCHMARK_CAPTURE(BM_ResaveMonthFewChanges, sqlite, Backend::sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ResaveMonthFewChanges, postgresql, Backend::postgresql)
    ->Unit(benchmark::kMillisecond);

// Two years of both sources: every day's calendar and widget rows as saved by refreshes, plus
// the demo's release history of each indicator.
void fill_two_years(fxstore::EventStore& store) {
  const sys_seconds seen = clock_at(0);
  for (auto month = 2024y / March; month < 2026y / March; month += months{1}) {
    const auto first = month / 1d;
    const year_month_day last{month / std::chrono::last};
    (void)store.save({EventSource::forex_factory, first, last},
                     calendar_month(fxdemo::calendar_events(first, last)), seen);
    (void)store.save({EventSource::fx_street, first, last},
                     widget_days(fxdemo::widget_events(first, last)), seen);
  }
  for (const EventSource source : {EventSource::forex_factory, EventSource::fx_street})
    store.import_releases(fxdemo::two_years_of_releases(source, 2026y / March / 1), seen);
}

void BM_HistoryOfOneIndicator(benchmark::State& state) {
  StoreFolder folder;
  fxstore::EventStore store(folder.file());
  fill_two_years(store);
  double stored = 0;
  for (const EventSource source : {EventSource::forex_factory, EventSource::fx_street})
    stored += static_cast<double>(store.events({source, 2024y / 1 / 1, 2026y / 12 / 31}).size());
  std::size_t releases = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const auto history = store.history(EventSource::forex_factory, "USD", "CPI m/m");
    releases = history.size();
    benchmark::DoNotOptimize(history.data());
  }
  state.counters["releases"] = static_cast<double>(releases);
  state.counters["stored_events"] = stored;
}
BENCHMARK(BM_HistoryOfOneIndicator)->Unit(benchmark::kMillisecond);

// Ten years of both sources, every month saved once, plus the demo's release history: the store
// of a user who has kept the desk running for a decade. Made once per run of the program.
void fill_ten_years(fxstore::EventStore& store) {
  const sys_seconds seen = clock_at(0);
  for (auto month = 2016y / March; month < 2026y / March; month += months{1}) {
    const auto first = month / 1d;
    const year_month_day last{month / std::chrono::last};
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      fxcore::CalendarEvents events = calendar_month(fxdemo::calendar_events(first, last, seed));
      for (CalendarEvent& event : events)
        event.id += "-" + std::to_string(seed);
      (void)store.save({EventSource::forex_factory, first, last}, events, seen);
    }
    (void)store.save({EventSource::fx_street, first, last},
                     widget_days(fxdemo::widget_events(first, last)), seen);
  }
}

std::filesystem::path ten_year_store() {
  static const StoreFolder folder;
  static const bool filled = [] {
    fxstore::EventStore store(folder.file());
    fill_ten_years(store);
    return true;
  }();
  (void)filled;
  return folder.file();
}

// The same ten years in a database of the run's PostgreSQL server; empty without one.
std::string ten_year_database(benchmark::State& state) {
  static std::string address;
  if (address.empty()) {
    static const StoreFolder unused;
    address = fresh_store(Backend::postgresql, unused, state);
    if (address.empty())
      return {};
    fxstore::EventStore store(address);
    fill_ten_years(store);
  }
  return address;
}

void BM_HistoryInTenYearStore(benchmark::State& state, Backend backend) {
  const std::string address =
      backend == Backend::sqlite ? ten_year_store().string() : ten_year_database(state);
  if (address.empty())
    return;
  const fxstore::EventStore store(address);
  std::size_t releases = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const auto history = store.history(EventSource::forex_factory, "USD", "CPI m/m");
    releases = history.size();
    benchmark::DoNotOptimize(history.data());
  }
  state.counters["releases"] = static_cast<double>(releases);
  state.counters["stored_events"] = static_cast<double>(store.info().events);
}
BENCHMARK_CAPTURE(BM_HistoryInTenYearStore, sqlite, Backend::sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HistoryInTenYearStore, postgresql, Backend::postgresql)
    ->Unit(benchmark::kMillisecond);

void BM_OpenTenYearStore(benchmark::State& state) {
  const std::filesystem::path file = ten_year_store();
  const double stored = static_cast<double>(fxstore::EventStore(file).info().events);
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const fxstore::EventStore store(file);
    benchmark::DoNotOptimize(&store);
  }
  state.counters["stored_events"] = stored;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}
BENCHMARK(BM_OpenTenYearStore)->Unit(benchmark::kMillisecond);

// What every opening cost before the full check ran only on request or on damage.
void BM_FullCheckTenYearStore(benchmark::State& state) {
  const std::filesystem::path file = ten_year_store();
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state)
    benchmark::DoNotOptimize(fxstore::check_store(file));
}
BENCHMARK(BM_FullCheckTenYearStore)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ResaveMonthInTenYearStore(benchmark::State& state) {
  const std::filesystem::path file = ten_year_store();
  fxstore::EventStore store(file);
  const fxstore::Period month{EventSource::forex_factory, 2026y / February / 1,
                              2026y / February / 28};
  fxcore::CalendarEvents events =
      calendar_month(fxdemo::calendar_events(month.first, month.last, 1));
  for (CalendarEvent& event : events)
    event.id += "-1";
  std::int64_t step = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    ++step;
    // A refresh: an actual released and a forecast revised.
    events[events.size() / 3].actual = figure(std::to_string(step) + "%");
    events[events.size() / 2].forecast = figure(std::to_string(step) + "K");
    benchmark::DoNotOptimize(store.save(month, events, clock_at(step)));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
}
BENCHMARK(BM_ResaveMonthInTenYearStore)->Unit(benchmark::kMillisecond);

}  // namespace
