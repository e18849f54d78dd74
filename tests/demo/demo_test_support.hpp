#pragma once

// What the demo suites share: a DemoService on a fixed "today" with both client libraries
// pointed at it, and the date texts the two parsers produce.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>

#include "brellin/brellin.hpp"
#include "fxdemo/demo_service.hpp"
#include "fxdemo/pages.hpp"
#include "kelo/kelo.hpp"

namespace demotest {

using namespace std::chrono;

/// The day every suite treats as today: a Thursday.
inline constexpr year_month_day demo_today = 2026y / March / 5;

/// "Thu Mar 5", as the calendar parser writes a date.
inline std::string calendar_date_text(year_month_day date) {
  static constexpr std::array<const char*, 7> weekdays = {"Sun", "Mon", "Tue", "Wed",
                                                          "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return std::string(weekdays[weekday{sys_days{date}}.c_encoding()]) + ' ' +
         months[static_cast<unsigned>(date.month()) - 1] + ' ' +
         std::to_string(static_cast<unsigned>(date.day()));
}

/// "2026.03.05 13:30:00", as the widget parser writes a date and time.
inline std::string widget_date_text(year_month_day date, const std::string& hh_mm) {
  const auto two = [](unsigned value) {
    return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
  };
  return std::to_string(static_cast<int>(date.year())) + '.' +
         two(static_cast<unsigned>(date.month())) + '.' + two(static_cast<unsigned>(date.day())) +
         ' ' + hh_mm + ":00";
}

/// A DemoService on `demo_today`, with kelo and brellin sending their requests to it for the
/// test's lifetime.
class DemoServiceTest : public testing::Test {
 protected:
  static constexpr std::size_t story_count = 25;

  DemoServiceTest() : service(fxdemo::DemoServiceOptions{3, demo_today, story_count}) {}

  void SetUp() override {
    kelo_endpoint_ = kelo::service_endpoint();
    brellin_endpoint_ = brellin::service_endpoint();
    kelo::set_service_endpoint(service.endpoint());
    brellin::set_service_endpoint(service.endpoint());
  }
  void TearDown() override {
    kelo::set_service_endpoint(kelo_endpoint_);
    brellin::set_service_endpoint(brellin_endpoint_);
  }

  /// A widget client whose local clock reads `demo_today`.
  static brellin::Brellin widget_client() {
    brellin::Brellin client("demo-key");
    client.set_clock([] { return local_days{demo_today}; });
    return client;
  }

  fxdemo::DemoService service;

 private:
  std::string kelo_endpoint_;
  std::string brellin_endpoint_;
};

}  // namespace demotest
