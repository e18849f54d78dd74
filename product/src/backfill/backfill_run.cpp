/*
 * Fetches the pages of a plan on several threads and saves each month as it arrives. The workers
 * draw page numbers from one shared counter and fetch with retries outside the lock, then hold a
 * single mutex while they write the journal and the store, update the counts and call the progress
 * listener. Each outcome goes to the slot with its page's number, so the report keeps the plan's
 * order whichever thread finishes first.
 */
#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_set>
#include <vector>

#include "backfill_journal.hpp"
#include "fxproduct/backfill.hpp"
#include "fxproduct/locations.hpp"
#include "month_page.hpp"
#include "request_pace.hpp"

namespace fxproduct {
namespace {

using namespace std::chrono;

// The page's requests until one brings events, one fails for good or the tries run out.
detail::PageAttempt fetch_with_retries(const BackfillConnection& connection,
                                       const BackfillPage& page, const BackfillRequest& request,
                                       const BackfillLimits& limits, detail::RequestPace& pace,
                                       std::mt19937_64& random, unsigned& tries) {
  detail::PageAttempt attempt;
  // `tries` refers to the page's outcome, so on return it holds the number of requests made. With
  // a limit of 3, the third failure returns at once instead of sleeping first.
  for (tries = 1;; ++tries) {
    // Retries take a turn as well, so they count towards the requests per minute.
    pace.wait_turn();
    attempt = detail::fetch_month_page(connection, page, request.widget_zone);
    if (attempt.failure.empty() || !attempt.worth_retrying || tries >= limits.tries)
      return attempt;
    std::this_thread::sleep_for(detail::retry_wait(limits, tries, random));
  }
}

// When the data folder cannot be determined, the store counts as outside it, and its folder is
// then not created.
bool in_data_folder(const std::filesystem::path& store) {
  try {
    return store.parent_path() == data_folder();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

BackfillReport run_backfill(const BackfillConnection& connection,
                            const std::filesystem::path& store_path, const BackfillRequest& request,
                            const BackfillPlan& plan, const BackfillLimits& limits,
                            const BackfillProgressListener& progress) {
  check_limits(limits);
  const auto started = steady_clock::now();
  BackfillReport report;
  report.skipped = plan.stored.size();
  const std::size_t total = plan.to_fetch.size();
  // Sized before the threads start and not resized afterwards, so the references workers hold into
  // `pages` stay valid.
  report.pages.resize(total);
  if (total == 0)
    return report;

  // Only our own data folder is made when missing: a folder the user typed must exist.
  fxstore::EventStore store(store_path, {.create_folder = in_data_folder(store_path)});
  detail::BackfillJournal journal(backfill_journal_path(store_path));
  detail::RequestPace pace(limits.requests_per_minute);
  std::mutex saving;  // the store, the journal and the counts below
  std::size_t done = 0;
  std::size_t failed = 0;
  std::atomic<std::size_t> next{0};

  auto save = [&](PageOutcome& outcome, const fxcore::CalendarEvents& events) {
    try {
      const auto stamp = floor<seconds>(system_clock::now());
      // The one stamp links the pending line, the saved events and the done line. If the save
      // throws, finish is skipped, so a failed save gets no done line.
      journal.begin(outcome.page, stamp);
      (void)store.save(detail::month_period(outcome.page), events, stamp);
      journal.finish(outcome.page, stamp);
      outcome.stored = true;
      // The store keeps one event per identity; a page may list one twice.
      std::unordered_set<std::string> keys;
      for (const auto& event : events)
        keys.insert(fxcore::event_key(event));
      outcome.events = keys.size();
    } catch (const std::exception& error) {
      outcome.error = std::string("the page was not saved: ") + error.what();
    }
  };

  // Each worker has its own random engine, because an engine shared between threads would need a
  // lock.
  auto work = [&] {
    std::mt19937_64 random(std::random_device{}());
    // The atomic increment hands each page number to exactly one worker; a worker stops when it
    // draws a number past the end.
    for (std::size_t i = next++; i < total; i = next++) {
      PageOutcome& outcome = report.pages[i];
      outcome.page = plan.to_fetch[i];
      const detail::PageAttempt attempt = fetch_with_retries(connection, outcome.page, request,
                                                             limits, pace, random, outcome.tries);
      // Held until the end of the iteration, listener included. Progress calls therefore cannot
      // overlap, but a slow listener keeps other workers from saving.
      const std::lock_guard lock(saving);
      if (attempt.failure.empty())
        save(outcome, attempt.events);
      else
        outcome.error = attempt.failure;
      ++done;
      failed += outcome.stored ? 0 : 1;
      if (!progress)
        continue;
      BackfillProgress now{done, total, failed, steady_clock::now() - started, std::nullopt};
      // Assumes the remaining pages take the average time so far: 3 of 12 done after 30 s leaves
      // 30 / 3 * 9 = 90 s. `done` was just raised, so it cannot be zero here.
      now.left = now.elapsed / static_cast<long>(done) * static_cast<long>(total - done);
      try {
        progress(now);
      } catch (...) {
        // A listener's failure (a closed terminal) does not stop the pages.
      }
    }
  };

  {
    // The jthreads join when this block ends. The report and the other locals they refer to must
    // not be returned or destroyed before that.
    std::vector<std::jthread> workers;
    const std::size_t count = std::min<std::size_t>(limits.concurrency, total);
    workers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
      workers.emplace_back(work);
  }
  report.elapsed = steady_clock::now() - started;
  return report;
}

}  // namespace fxproduct
