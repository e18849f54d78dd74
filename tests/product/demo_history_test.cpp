// The demo's past releases: filled once, and a process starting at the same moment as the one
// filling waits for the fill instead of reading an empty store.

#include <gtest/gtest.h>

#include <thread>

#include "fxproduct/demo_history.hpp"
#include "fxstore/event_store.hpp"
#include "temporary_folder.hpp"

namespace {

using namespace std::chrono;

TEST(DemoHistory, EndsWhereTheFrontEndsPagesBegin) {
  EXPECT_EQ(fxproduct::demo_history_end(2026y / 12 / 16), 2026y / 11 / 29);
  EXPECT_EQ(fxproduct::demo_history_end(2026y / 11 / 1), 2026y / 11 / 1);  // a Sunday
}

TEST(DemoHistory, TwoFirstRunsAtOnceBothSeeTheWholeHistory) {
  const fxtest::TemporaryFolder folder("fxproduct-demo");
  const auto file = folder.path() / "demo-events.sqlite";
  const year_month_day today = 2026y / 12 / 16;
  const sys_seconds now = sys_days{today} + 9h;
  std::size_t added[2] = {};
  std::size_t seen[2] = {};
  {
    std::jthread runs[2];
    for (int i = 0; i < 2; ++i)
      runs[i] = std::jthread([&, i] {
        added[i] = fxproduct::fill_demo_history(file, today, now);
        const fxstore::EventStore store(file);
        seen[i] = store.history(fxcore::EventSource::forex_factory, "USD", "CPI m/m").size();
      });
  }
  EXPECT_TRUE((added[0] > 0) != (added[1] > 0)) << added[0] << " and " << added[1];
  EXPECT_GT(seen[0], 12U);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(fxproduct::fill_demo_history(file, today, now + 24h), 0U) << "only on first use";
}

}  // namespace
