#pragma once

// What the brellin suites share: a client pointed at the loopback stand-in, on a fixed date.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "brellin/brellin.hpp"
#include "service_stand_in.hpp"

namespace brellin_test {

using namespace std::chrono;

/// A clock that always reads `date`.
inline brellin::LocalClock fixed_clock(year_month_day date) {
  return [date] { return local_days{date}; };
}

/// A fresh stand-in for each test; every request gets an empty page unless the test says
/// otherwise.
class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override { serve_page(""); }

  /// A client that sends its requests to the stand-in.
  brellin::Brellin stand_in_client(
      brellin::TextArgument key = "key",
      brellin::TextArgument timezone = brellin::default_timezone) const {
    brellin::Brellin client(key, timezone);
    client.set_service_endpoint(service.endpoint());
    return client;
  }

  /// Every following request gets `html` in the service's twice-wrapped reply.
  void serve_page(const std::string& html) {
    service.reply_with(fxtest::CannedReply{200, fxtest::twice_wrapped(html), "application/json"});
  }

  /// The "url" member of every request so far.
  std::vector<std::string> requested_pages() const {
    std::vector<std::string> pages;
    for (const auto& request : service.requests())
      pages.push_back(request.page_url());
    return pages;
  }

  fxtest::ServiceStandIn service;
};

/// An event as one line, its eight values joined by "|", for comparing whole results.
inline std::string one_line(const brellin::WidgetEvent& event) {
  std::string line;
  const char* separator = "";
  for (const auto& [key, value] : event) {
    line.append(separator).append(value.is_text() ? value.text() : "<not text>");
    separator = "|";
  }
  return line;
}

inline std::vector<std::string> one_line_each(const brellin::WidgetEvents& events) {
  std::vector<std::string> lines;
  for (const auto& event : events)
    lines.push_back(one_line(event));
  return lines;
}

}  // namespace brellin_test
