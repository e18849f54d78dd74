#pragma once

// A loopback stand-in for the scraping service that serves month pages of both sites (the demo
// pages, every release out) and counts the requests for each, with faults a test scripts: a page
// answered with error statuses before it is served, one that always fails, one that never
// answers.

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fxproduct/backfill.hpp"
#include "service_stand_in.hpp"

namespace fxtest {

class MonthPagesStandIn {
 public:
  /// A "status" that closes the connection without any answer.
  static constexpr int connection_reset = -1;

  MonthPagesStandIn();

  /// "http://127.0.0.1:<port>/api/scraper/get/".
  [[nodiscard]] std::string endpoint() const { return service_.endpoint(); }

  /// The next requests for `page` get `statuses`, one each, before the page is served.
  void answer_first(const fxproduct::BackfillPage& page, std::vector<int> statuses);
  /// Every request for `page` gets `status`.
  void answer_always(const fxproduct::BackfillPage& page, int status);
  /// Requests for `page` are held for `delay` (cut short when the stand-in goes) and then
  /// served.
  void hold(const fxproduct::BackfillPage& page, std::chrono::milliseconds delay);

  /// Requests received for `page`, and for any page.
  [[nodiscard]] std::size_t requests_for(const fxproduct::BackfillPage& page) const;
  [[nodiscard]] std::size_t requests() const;
  /// The pages asked for, in the order the requests came.
  [[nodiscard]] std::vector<std::string> asked() const;

 private:
  CannedReply answer(const RecordedRequest& request);

  struct Script {
    std::deque<int> first;
    int always = 0;
    std::chrono::milliseconds delay{0};
  };

  mutable std::mutex mutex_;
  std::map<std::string, Script> scripts_;  // by `describe(page)`
  std::map<std::string, std::string> pages_;
  std::vector<std::string> asked_;
  ServiceStandIn service_;
};

}  // namespace fxtest
