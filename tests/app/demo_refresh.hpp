#pragma once

// Two readings of the demo's live calendar week, the second later on the demo's clock, saved
// through a store: the second save reports what the demo released and revised in between.

#include <atomic>
#include <chrono>
#include <memory>

#include "calendar_period.hpp"
#include "fxdemo/demo_service.hpp"
#include "fxstore/event_store.hpp"
#include "kelo/kelo.hpp"
#include "window_store.hpp"

namespace app_test {

/// The demo service on a clock the test sets (the pages' own wall-clock time).
class ClockedDemo {
 public:
  explicit ClockedDemo(std::chrono::local_seconds start) : now_(start.time_since_epoch().count()) {
    fxdemo::DemoServiceOptions options;
    options.clock = [this] {
      return std::chrono::local_seconds{std::chrono::seconds{now_.load()}};
    };
    service_ = std::make_unique<fxdemo::DemoService>(options);
  }
  void set(std::chrono::local_seconds now) { now_.store(now.time_since_epoch().count()); }
  [[nodiscard]] std::chrono::year_month_day today() const {
    return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(
        std::chrono::local_seconds{std::chrono::seconds{now_.load()}})};
  }
  [[nodiscard]] fxdemo::DemoService& service() { return *service_; }

 private:
  std::atomic<std::chrono::seconds::rep> now_;
  std::unique_ptr<fxdemo::DemoService> service_;
};

/// The Forex Factory week of the demo's clock, read through the real client.
inline fxcore::CalendarEvents demo_week(ClockedDemo& demo) {
  kelo::ForexFactory client("demo");
  client.set_service_endpoint(demo.service().endpoint());
  return client.get_week_events(demo.today());
}

/// Monday 14 December 2026, 00:00 and 23:00 on the pages' clock: between them the demo releases
/// the day's actuals and revises some forecasts of the days ahead.
inline constexpr auto refresh_before =
    std::chrono::local_days{std::chrono::year{2026} / 12 / 14} + std::chrono::hours{0};
inline constexpr auto refresh_after =
    std::chrono::local_days{std::chrono::year{2026} / 12 / 14} + std::chrono::hours{23};

}  // namespace app_test
