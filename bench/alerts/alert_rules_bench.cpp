// The alert rules as a service runs them: 10,000 watched releases over the coming fortnight and
// 50 rules, checked once a minute. The goal is a check well under 5 ms, so that the rules never
// hold up the thread that sends the alerts.

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "fxproduct/alerts.hpp"
#include "page_faults.hpp"

namespace {

using namespace std::chrono;

constexpr sys_seconds start = sys_days{year{2026} / December / 16} + hours{8};
constexpr std::array currencies{"USD", "EUR", "GBP", "JPY", "AUD", "CAD", "CHF", "NZD", "CNY"};
constexpr std::array impacts{fxcore::Impact::low, fxcore::Impact::medium, fxcore::Impact::high,
                             fxcore::Impact::non_economic};

std::vector<fxcore::CalendarEvent> fortnight(std::size_t count) {
  std::vector<fxcore::CalendarEvent> events;
  events.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const sys_seconds at = start + minutes{static_cast<long>(i * 2)};  // one every 2 minutes
    fxcore::CalendarEvent event;
    event.id = std::to_string(100'000 + i);
    event.date = year_month_day{floor<days>(at)};
    event.time_of_day = duration_cast<minutes>(at - floor<days>(at));
    event.currency = currencies[i % currencies.size()];
    event.name = "Indicator " + std::to_string(i % 300);
    event.impact = impacts[i % impacts.size()];
    event.forecast.text = "0.3%";
    event.forecast.value = 0.3;
    event.forecast.unit = "%";
    events.push_back(std::move(event));
  }
  return events;
}

std::vector<fxproduct::AlertRule> fifty_rules() {
  std::vector<fxproduct::AlertRule> rules;
  for (int i = 0; i < 50; ++i) {
    fxproduct::AlertRule rule;
    rule.minutes_before = 5 + i;
    rule.lowest_impact = impacts[static_cast<std::size_t>(i) % 3];
    rule.currencies = {currencies[static_cast<std::size_t>(i) % currencies.size()],
                       currencies[static_cast<std::size_t>(i + 3) % currencies.size()]};
    rule.on_release = i % 2 == 0;
    rule.on_revision = i % 5 == 0;
    rules.push_back(std::move(rule));
  }
  return rules;
}

std::optional<sys_seconds> release_of(const fxcore::CalendarEvent& event) {
  return sys_days{*event.date} + duration_cast<seconds>(*event.time_of_day);
}

// One check a minute over a day, the events and rules standing.
void BM_CheckEachMinute(benchmark::State& state) {
  sys_seconds now = start - minutes{1};
  fxproduct::AlertEngine engine([&now] { return now; }, release_of);
  engine.set_rules(fifty_rules());
  const auto events = fortnight(static_cast<std::size_t>(state.range(0)));
  engine.watch(events);
  long minute = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    now = start + minutes{minute++ % (24 * 60)};
    benchmark::DoNotOptimize(engine.poll());
  }
}
BENCHMARK(BM_CheckEachMinute)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// A fresh fetch of every watched event followed by the check: what the service does after each
// calendar refresh.
void BM_RefreshAndCheck(benchmark::State& state) {
  sys_seconds now = start - minutes{1};
  fxproduct::AlertEngine engine([&now] { return now; }, release_of);
  engine.set_rules(fifty_rules());
  const auto events = fortnight(static_cast<std::size_t>(state.range(0)));
  engine.watch(events);
  long minute = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    now = start + minutes{minute++ % (24 * 60)};
    engine.watch(events);
    benchmark::DoNotOptimize(engine.poll());
  }
}
BENCHMARK(BM_RefreshAndCheck)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// New rules (the trader edited them): every watched event is matched against all 50 again.
void BM_NewRulesAndCheck(benchmark::State& state) {
  sys_seconds now = start - minutes{1};
  fxproduct::AlertEngine engine([&now] { return now; }, release_of);
  const auto events = fortnight(static_cast<std::size_t>(state.range(0)));
  engine.watch(events);
  const auto rules = fifty_rules();
  long minute = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    now = start + minutes{minute++ % (24 * 60)};
    engine.set_rules(rules);
    benchmark::DoNotOptimize(engine.poll());
  }
}
BENCHMARK(BM_NewRulesAndCheck)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace
