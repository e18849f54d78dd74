/*
 * Fetches calendars and news on one background thread and holds the latest news and the counts of
 * each source for other threads to read. The loop in run takes queued jobs first, then calendars
 * and news that are due, and sleeps until the next is due or submit or stop wakes it. mutex_
 * guards the jobs, the status, the news text and the stop flag, and is released during every
 * fetch, so callers do not wait for the network.
 */
#include "keeper.hpp"

#include <algorithm>
#include <exception>
#include <iostream>
#include <utility>
#include <vector>

#include "calendar_reader.hpp"
#include "fetch_watch.hpp"
#include "fxdemo/demo_service.hpp"
#include "fxproduct/zones.hpp"
#include "output_format.hpp"
#include "page_source.hpp"
#include "queries.hpp"

namespace fxserve {
namespace {

using namespace std::chrono;

sys_seconds now_seconds() {
  return time_point_cast<seconds>(system_clock::now());
}

// The wall-clock time of `zone` now, for the demo's live calendar.
std::function<local_seconds()> zone_clock(std::string zone) {
  return [zone = std::move(zone)] {
    const sys_seconds now = now_seconds();
    const fxproduct::WallClock shown = fxproduct::wall_clock_at(now, zone);
    // The last term adds the seconds within the current minute: 37 s at 14:05:37.
    return local_days{shown.date} + shown.time_of_day + (now - floor<minutes>(now));
  };
}

struct Query {
  fxcli::CalendarSite site;
  fxcli::Period period;
};

}  // namespace

Keeper::Keeper(KeeperSettings settings, Notify on_saved)
    : settings_(std::move(settings)),
      on_saved_(std::move(on_saved)),
      plan_(now_seconds, settings_.timing) {
  std::optional<std::string> endpoint = settings_.service_address;
  std::optional<std::string> key = settings_.api_key;
  // The demo runs only when neither a key nor an address is set; either one alone goes to the page
  // source as it is.
  if (!key && !endpoint) {
    fxdemo::DemoServiceOptions options;
    options.clock = zone_clock(settings_.page_zone);
    demo_ = std::make_unique<fxdemo::DemoService>(std::move(options));
    endpoint = demo_->endpoint();
    key = "demo";
  }
  source_ = std::make_unique<fxcli::PageSource>(std::move(key), std::move(endpoint));
  // Listed from the start, so that status shows these sources before their first fetch. count uses
  // the same names.
  for (const char* name : {"forex_factory", "fx_street", "news"})
    status_[name] = {};
}

Keeper::~Keeper() {
  // Destroying a std::thread that is still joinable would end the program.
  stop();
}

void Keeper::start() {
  thread_ = std::thread([this] { run(); });
}

// Drops waiting jobs without calling them and waits for a running fetch to finish. It may be
// called twice or without start, but not from a job or on_saved_, which run on the thread it
// joins.
void Keeper::stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable())
    thread_.join();
}

std::map<std::string, SourceStatus> Keeper::status() const {
  const std::lock_guard lock(mutex_);
  return status_;
}

std::optional<std::string> Keeper::news_json() const {
  const std::lock_guard lock(mutex_);
  return news_json_;
}

bool Keeper::submit(const std::string& source, Job job) {
  {
    const std::lock_guard lock(mutex_);
    // The running job has already left the queue, so 16 more can wait behind it. On false, the job
    // is never called.
    if (stopping_ || jobs_.size() >= 16)
      return false;
    jobs_.emplace_back(source, std::move(job));
  }
  wake_.notify_all();
  return true;
}

// Takes mutex_ itself, so the caller must not hold it.
void Keeper::count(const std::string& source, bool failed, std::uint64_t pages) {
  const std::lock_guard lock(mutex_);
  SourceStatus& status = status_[source];
  status.counts.fetches += pages;
  if (!is_demo())
    status.counts.credits += pages;
  if (failed) {
    ++status.counts.failures;
    status.last_failure = now_seconds();
  } else {
    status.last_success = now_seconds();
  }
}

// Expects the lock held and returns with it held. It is released around each job, so that submit
// and status stay responsive and count can lock.
void Keeper::run_jobs(std::unique_lock<std::mutex>& lock) {
  while (!jobs_.empty() && !stopping_) {
    auto [source, job] = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    fxcli::FetchWatch watch;
    // An exception that left the thread's function would end the program; here it counts as a
    // failed fetch.
    try {
      job(*source_, watch);
    } catch (const std::exception& error) {
      watch.mark_failed();
      std::cerr << "fxdesk-serve: a fetch failed: " << error.what() << std::endl;
    }
    count(source, watch.failed(), 1);
    lock.lock();
  }
}

// Makes one query for each of the two sites, or three for each, six in all, in a whole round.
bool Keeper::refresh_calendars(bool whole_round) {
  using Kind = fxcli::Period::Kind;
  std::vector<Query> queries;
  for (const auto site : {fxcli::CalendarSite::forex_factory, fxcli::CalendarSite::fx_street}) {
    queries.push_back({site, {Kind::week, false, {}, {}, {}}});
    if (whole_round) {
      queries.push_back({site, {Kind::week, true, {}, {}, {}}});
      queries.push_back({site, {Kind::month, false, {}, {}, {}}});
    }
  }
  const sys_seconds started = now_seconds();
  plan_.query_started();
  bool failed = false;
  std::vector<fxproduct::ScheduledRelease> releases;
  for (const Query& query : queries) {
    {
      const std::lock_guard lock(mutex_);
      if (stopping_)
        return false;
    }
    fxcli::CalendarRequest request;
    request.site = query.site;
    request.period = query.period;
    request.view = fetch_view(query.site == fxcli::CalendarSite::fx_street
                                  ? fxcore::EventSource::fx_street
                                  : fxcore::EventSource::forex_factory,
                              settings_.page_zone);
    request.store_file = settings_.store_file;
    fxcli::FetchWatch watch;
    fxcli::FetchedEvents fetched;
    try {
      fetched = fxcli::fetch_calendar_events(request, *source_, watch);
    } catch (const std::exception& error) {
      watch.mark_failed();
      std::cerr << "fxdesk-serve: a calendar fetch failed: " << error.what() << std::endl;
    }
    // An empty list counts as a failure too, even when the fetch reported none.
    const bool this_failed = watch.failed() || fetched.events.empty();
    failed = failed || this_failed;
    count(query.site == fxcli::CalendarSite::fx_street ? "fx_street" : "forex_factory", this_failed,
          1);
    for (const auto& event : fetched.events)
      if (const auto at = fxproduct::release_instant(event, fetched.view.page_zone))
        releases.push_back({*at, event.actual.empty()});
    if (!this_failed && settings_.alerts && query.site == fxcli::CalendarSite::forex_factory)
      settings_.alerts->watch(fetched.events, fetched.view.page_zone);
    // Called on this thread after each good query, without waiting for the round to end.
    if (!this_failed && on_saved_)
      on_saved_();
  }
  // One failed query is enough: the releases gathered from the others are then not given to the
  // plan.
  if (failed)
    plan_.query_failed();
  else
    plan_.set_releases(std::move(releases), started);
  return !failed;
}

void Keeper::refresh_news() {
  fxcli::FetchWatch watch;
  std::optional<std::string> json;
  try {
    const fxcli::Sheet sheet = fxcli::fetch_news(*source_, watch);
    // json stays empty on a failure or an empty sheet, so the last good news remains in place.
    if (!watch.failed() && !sheet.rows.empty())
      json = fxcli::format_json(sheet, false);
  } catch (const std::exception& error) {
    watch.mark_failed();
    std::cerr << "fxdesk-serve: the news fetch failed: " << error.what() << std::endl;
  }
  count("news", !json, 1);
  if (json) {
    const std::lock_guard lock(mutex_);
    news_json_ = std::move(json);
  }
}

void Keeper::run() {
  // Both times start at 1970, so the first pass fetches everything at once.
  sys_seconds next_round{};
  sys_seconds next_news{};
  int failed_rounds = 0;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    run_jobs(lock);
    if (stopping_)
      break;
    lock.unlock();
    const sys_seconds now = now_seconds();
    // A refresh the plan asks for between rounds makes only the two short queries.
    if (now >= next_round || plan_.due()) {
      const bool whole_round = now >= next_round;
      const bool ok = refresh_calendars(whole_round);
      // After failures the round comes back as the plan's back-off says.
      failed_rounds = ok ? 0 : failed_rounds + 1;
      // A good planned refresh leaves next_round alone; a failed one moves it to the back-off
      // time, so the next attempt at the latest is a whole round.
      if (whole_round || failed_rounds > 0)
        next_round = now_seconds() +
                     (failed_rounds > 0 ? plan_.backoff(failed_rounds) : settings_.calendar_every);
    }
    if (now_seconds() >= next_news) {
      refresh_news();
      next_news = now_seconds() + settings_.news_every;
    }
    lock.lock();
    if (stopping_ || !jobs_.empty())
      continue;
    sys_seconds wake = std::min(next_round, next_news);
    if (const auto planned = plan_.next_refresh())
      wake = std::min(wake, *planned);
    // A wake time already past would give a negative wait; the one-second minimum keeps the loop
    // from spinning.
    const auto wait = std::max(seconds{1}, wake - now_seconds());
    // The condition is checked before sleeping as well, so a job submitted earlier is not missed.
    wake_.wait_for(lock, wait, [this] { return stopping_ || !jobs_.empty(); });
  }
}

}  // namespace fxserve
