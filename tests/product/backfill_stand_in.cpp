/*
 * Answers requests to a loopback service with generated demo month pages, or with the faults a
 * test scripted for them. The constructor registers `answer` with the service, and `answer` turns
 * the requested address back into a source and month. The `describe` text of that page is the key
 * shared by the scripts, the generated pages and the log of requests, all guarded by one mutex.
 */
#include "backfill_stand_in.hpp"

#include <algorithm>
#include <utility>

#include "fxdemo/pages.hpp"
#include "fxdemo/routes.hpp"

namespace fxtest {

using namespace std::chrono;

MonthPagesStandIn::MonthPagesStandIn() {
  service_.reply_with([this](const RecordedRequest& request) { return answer(request); });
}

void MonthPagesStandIn::answer_first(const fxproduct::BackfillPage& page,
                                     std::vector<int> statuses) {
  const std::lock_guard lock(mutex_);
  auto& first = scripts_[fxproduct::describe(page)].first;
  first.insert(first.end(), statuses.begin(), statuses.end());
}

void MonthPagesStandIn::answer_always(const fxproduct::BackfillPage& page, int status) {
  const std::lock_guard lock(mutex_);
  scripts_[fxproduct::describe(page)].always = status;
}

void MonthPagesStandIn::hold(const fxproduct::BackfillPage& page, milliseconds delay) {
  const std::lock_guard lock(mutex_);
  scripts_[fxproduct::describe(page)].delay = delay;
}

std::size_t MonthPagesStandIn::requests_for(const fxproduct::BackfillPage& page) const {
  const std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(
      std::count(asked_.begin(), asked_.end(), fxproduct::describe(page)));
}

std::size_t MonthPagesStandIn::requests() const {
  const std::lock_guard lock(mutex_);
  return asked_.size();
}

std::vector<std::string> MonthPagesStandIn::asked() const {
  const std::lock_guard lock(mutex_);
  return asked_;
}

CannedReply MonthPagesStandIn::answer(const RecordedRequest& request) {
  const auto route = fxdemo::route_address(request.page_url(), 2026y / December / 16);
  // Other addresses get a 404 and are not logged, so the request counts leave them out.
  if (!route ||
      (route->kind != fxdemo::PageKind::calendar && route->kind != fxdemo::PageKind::widget))
    return {404, "not a month page"};
  const bool widget = route->kind == fxdemo::PageKind::widget;
  const fxproduct::BackfillPage page{
      widget ? fxcore::EventSource::fx_street : fxcore::EventSource::forex_factory,
      route->first.year() / route->first.month()};
  const std::string name = fxproduct::describe(page);

  std::unique_lock lock(mutex_);
  // Logged before any fault is chosen, so failed tries count too: two scripted 429s and the served
  // page make three requests.
  asked_.push_back(name);
  Script& script = scripts_[name];
  // Listed statuses are used up first, then `always` applies, where 0 means none.
  if (!script.first.empty()) {
    const int status = script.first.front();
    script.first.pop_front();
    CannedReply failure{status, "scripted failure"};
    failure.drop_connection = status == connection_reset;
    return failure;
  }
  if (script.always != 0)
    return {script.always, "scripted failure"};
  // Copied while the lock is held, since a test may change the script once it is released.
  const milliseconds delay = script.delay;
  auto cached = pages_.find(name);
  if (cached == pages_.end()) {
    // Generated once per month, outside the lock's reach for the other pages' counts.
    lock.unlock();
    std::string body = widget ? fxdemo::widget_reply(fxdemo::widget_page(route->first, route->last))
                              : fxdemo::calendar_page(route->first, route->last);
    lock.lock();
    // Two requests for one month can both generate it; emplace keeps the first body and returns
    // its entry.
    cached = pages_.emplace(name, std::move(body)).first;
  }
  CannedReply reply{200, cached->second};
  if (widget)
    reply.content_type = "application/json";
  reply.delay = delay;
  return reply;
}

}  // namespace fxtest
