// Exports of a month of 1,000 releases: to iCalendar text, to an Excel workbook on disk, and to
// the trader's CSV text.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "../../tests/support/temporary_folder.hpp"
#include "fxproduct/export.hpp"
#include "page_faults.hpp"

namespace {

using namespace std::chrono;
using fxcore::CalendarEvent;

// Builds a fixed month of 1,000 made-up releases and times turning it into iCalendar text, a
// workbook file and CSV text. Everything in a release follows from its index, so the three
// exporters get the same input on every run. Each benchmark makes the month before its timed loop
// and reports releases per second.
fxcore::Figure figure(double value, const char* unit, int step) {
  fxcore::Figure result;
  result.value = value;
  result.unit = unit;
  // to_string writes six decimals, so four characters keep two of them for values from 0 to below
  // 10: 0.3 with "%" becomes "0.30%".
  result.text = std::to_string(value).substr(0, 4) + unit;
  result.mark = step % 3 == 0   ? fxcore::Outcome::better
                : step % 3 == 1 ? fxcore::Outcome::worse
                                : fxcore::Outcome::none;
  return result;
}

// A month of Forex Factory releases: about 33 a day, a few of them all-day or tentative, figures
// in several units, half of them released.
std::vector<CalendarEvent> month_of_releases() {
  static constexpr const char* currencies[] = {"USD", "EUR", "GBP", "JPY",
                                               "AUD", "CAD", "CHF", "NZD"};
  static constexpr const char* units[] = {"%", "K", "M", "B", ""};
  std::vector<CalendarEvent> events;
  for (int i = 0; i < 1000; ++i) {
    CalendarEvent event;
    event.id = std::to_string(140000 + i);
    // i / 33 runs from 0 to 30, so the releases cover March 1 to 31 and never leave the month.
    event.date = year_month_day(sys_days(2026y / March / 1) + days(i / 33));
    // Twenty releases have no time of day: ten all-day (0, 100, ...) and ten tentative (50, 150,
    // ...).
    if (i % 50 == 0) {
      event.time_text = i % 100 == 0 ? "All Day" : "Tentative";
    } else {
      // Steps of 37 minutes wrap at midnight and scatter the times: release 38 is at 23:26,
      // release 39 at 00:03.
      event.time_of_day = minutes((i * 37) % (24 * 60));
      event.time_text = "8:30am";
    }
    event.currency = currencies[i % 8];
    // 120 is a multiple of 8 and of 5, so a repeated name comes back with the same currency and
    // unit.
    event.name = "Indicator number " + std::to_string(i % 120) + " m/m";
    event.impact = static_cast<fxcore::Impact>(1 + i % 4);
    const char* unit = units[i % 5];
    if (i % 2 == 0)
      event.actual = figure(0.1 * (i % 17), unit, i);
    // Step 2 gives the mark none, so only actual figures can be better or worse.
    event.forecast = figure(0.1 * (i % 13), unit, 2);
    event.previous = figure(0.1 * (i % 11), unit, 2);
    events.push_back(std::move(event));
  }
  return events;
}

const fxproduct::ExportZones zones{.display_zone = "Europe/London"};

void BM_MonthToIcs(benchmark::State& state) {
  const auto month = month_of_releases();
  fxproduct::IcsOptions options;
  options.alarm_impacts = {fxcore::Impact::high, fxcore::Impact::medium};
  // A fixed stamp keeps the options the same from run to run.
  options.stamp = sys_days(2026y / March / 1);
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state)
    benchmark::DoNotOptimize(fxproduct::ics_text(month, zones, options));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(month.size()));
}
BENCHMARK(BM_MonthToIcs)->Unit(benchmark::kMillisecond);

void BM_MonthToXlsx(benchmark::State& state) {
  const auto month = month_of_releases();
  const fxtest::TemporaryFolder folder("export-bench");
  const auto file = folder.path() / "month.xlsx";
  fxbench::PageFaultCounter faults(state);
  // The same path is written in each iteration, so after the first one the export replaces an
  // existing file.
  for (auto _ : state)
    fxproduct::write_xlsx(month, zones, {}, file, fxproduct::WriteMode::replace);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(month.size()));
}
BENCHMARK(BM_MonthToXlsx)->Unit(benchmark::kMillisecond);

void BM_MonthToTraderCsv(benchmark::State& state) {
  const auto month = month_of_releases();
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state)
    benchmark::DoNotOptimize(fxproduct::trader_csv_text(month, zones));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(month.size()));
}
BENCHMARK(BM_MonthToTraderCsv)->Unit(benchmark::kMillisecond);

}  // namespace
