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

/// A DemoService on `demo_today`, and clients that send their requests to it.
class DemoServiceTest : public testing::Test {
 protected:
  static constexpr std::size_t story_count = 25;

  DemoServiceTest() : service(options()) {}

  static fxdemo::DemoServiceOptions options() {
    fxdemo::DemoServiceOptions options;
    options.seed = 3;
    options.today = demo_today;
    options.news_stories = story_count;
    return options;
  }

  /// A Forex Factory client of the demo service.
  kelo::ForexFactory calendar_client() const {
    kelo::ForexFactory client("demo-key");
    client.set_service_endpoint(service.endpoint());
    return client;
  }

  /// A widget client of the demo service whose local clock reads `demo_today`.
  brellin::Brellin widget_client() const {
    brellin::Brellin client("demo-key");
    client.set_service_endpoint(service.endpoint());
    client.set_clock([] { return local_days{demo_today}; });
    return client;
  }

  fxdemo::DemoService service;
};

}  // namespace demotest
