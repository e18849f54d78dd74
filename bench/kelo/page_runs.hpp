#pragma once

// The runs the calendar benchmarks repeat over pages of several shapes: a page's text into
// event records, and into rich events, with the page's size and what came out as counters.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "calendar_events_reader.hpp"
#include "html/document.hpp"
#include "kelo/calendar_events.hpp"
#include "kelo/kelo.hpp"
#include "page_faults.hpp"

namespace fxbench {

/// The page `make_page` makes, read into records again and again.
inline void page_to_records(benchmark::State& state, std::string (*make_page)()) {
  const std::string page = make_page();
  const kelo::ForexFactory client("key");
  std::size_t records = 0;
  PageFaultCounter faults(state);
  for (auto _ : state) {
    const kelo::Records parsed = client.parse_soup_data(page);
    records = parsed.size();
    benchmark::DoNotOptimize(parsed.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  state.counters["page_MB"] = static_cast<double>(page.size()) / 1e6;
  state.counters["records"] = static_cast<double>(records);
}

/// The page `make_page` makes (a February 2026 calendar), read into rich events again and again.
inline void page_to_rich_events(benchmark::State& state, std::string (*make_page)()) {
  using namespace std::chrono_literals;
  const std::string page = make_page();
  std::size_t events = 0;
  PageFaultCounter faults(state);
  for (auto _ : state) {
    const fxcore::html::Document soup(page);
    const fxcore::CalendarEvents rich = kelo::detail::read_calendar_events(
        soup, 2026y / std::chrono::February / 1, kelo::forex_factory_calendar_address);
    events = rich.size();
    benchmark::DoNotOptimize(rich.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  state.counters["page_MB"] = static_cast<double>(page.size()) / 1e6;
  state.counters["events"] = static_cast<double>(events);
}

}  // namespace fxbench
