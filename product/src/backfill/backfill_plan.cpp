/*
 * Splits a range of months into pages a store already holds and pages still to fetch.
 * plan_backfill checks the range, loads the journal kept beside the store and asks it about each
 * source in each month; run_backfill then works through the to_fetch list. The remaining functions
 * check the limits of a run, name its pages and add up the outcomes in its report.
 */
#include <cstdio>
#include <stdexcept>

#include "backfill_journal.hpp"
#include "fxproduct/backfill.hpp"
#include "fxproduct/locations.hpp"

namespace fxproduct {
namespace {

using namespace std::chrono;

std::string month_text(year_month month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u", static_cast<int>(month.year()),
                static_cast<unsigned>(month.month()));
  return text;
}

// The distance, not the number of months covered: 2024-01 to 2024-12 gives 11, though twelve
// months are meant.
int months_between(year_month from, year_month to) {
  return static_cast<int>((to - from).count());
}

std::vector<fxcore::EventSource> sources_of(BackfillSources sources) {
  switch (sources) {
    case BackfillSources::forex_factory:
      return {fxcore::EventSource::forex_factory};
    case BackfillSources::fx_street:
      return {fxcore::EventSource::fx_street};
    case BackfillSources::both:
      break;
  }
  return {fxcore::EventSource::forex_factory, fxcore::EventSource::fx_street};
}

}  // namespace

std::string describe(const BackfillPage& page) {
  return (page.source == fxcore::EventSource::fx_street ? "FX Street " : "Forex Factory ") +
         month_text(page.month);
}

std::filesystem::path backfill_journal_path(const std::filesystem::path& store) {
  return local_store_path(store.native()).string() + ".backfill";
}

// The months are tested with ok() first because subtracting an invalid month has an unspecified
// result. Both ends are included in the range, so from and to may be the same month.
void check_backfill_range(const BackfillRequest& request, sys_seconds now) {
  if (!request.from.ok() || !request.to.ok())
    throw std::invalid_argument("a backfill's months must be valid months");
  if (request.to < request.from)
    throw std::invalid_argument("--from " + month_text(request.from) + " is after --to " +
                                month_text(request.to));
  // The distance is one less than the months covered, hence >=: were the limit 12, a distance of
  // 11 would pass and 12 would be refused.
  if (months_between(request.from, request.to) >= longest_backfill_months)
    throw std::invalid_argument("a backfill covers at most " +
                                std::to_string(longest_backfill_months) + " months");
  // `now` is system time, so the current month is the one in UTC, not the user's local month.
  const year_month_day today{floor<days>(now)};
  if (request.to > today.year() / today.month())
    throw std::invalid_argument("--to " + month_text(request.to) + " is after this month");
}

BackfillPlan plan_backfill(const std::filesystem::path& store, const BackfillRequest& request,
                           sys_seconds now) {
  check_backfill_range(request, now);

  const detail::BackfillJournal journal(backfill_journal_path(store));
  BackfillPlan plan;
  // Adding months(1) carries into the next year, so 2023-12 is followed by 2024-01. Pages come out
  // month by month, with Forex Factory before FX Street when both are asked for.
  for (year_month month = request.from; month <= request.to; month += months(1)) {
    for (const fxcore::EventSource source : sources_of(request.sources)) {
      const BackfillPage page{source, month};
      // A refresh skips the journal question altogether, so every page in the range goes to
      // to_fetch.
      if (!request.refresh && journal.stored_completely(page, store))
        plan.stored.push_back(page);
      else
        plan.to_fetch.push_back(page);
    }
  }
  return plan;
}

void check_limits(const BackfillLimits& limits) {
  if (limits.concurrency < 1 || limits.concurrency > most_concurrent_pages)
    throw std::invalid_argument("the concurrency must be from 1 to " +
                                std::to_string(most_concurrent_pages));
  if (limits.tries < 1)
    throw std::invalid_argument("a page needs at least one try");
  // Equal waits are accepted and give a constant wait; zero for both means retrying without a
  // wait.
  if (limits.first_wait < std::chrono::milliseconds(0) || limits.longest_wait < limits.first_wait)
    throw std::invalid_argument("the waits before a retry must grow from the first");
}

std::size_t BackfillReport::stored() const {
  std::size_t count = 0;
  for (const auto& page : pages)
    count += page.stored ? 1 : 0;
  return count;
}

// A page counts as failed whether its fetch or its save went wrong. Pages the plan skipped are not
// in `pages` and count in neither total.
std::size_t BackfillReport::failed() const {
  return pages.size() - stored();
}

std::size_t BackfillReport::events() const {
  std::size_t count = 0;
  for (const auto& page : pages)
    count += page.events;
  return count;
}

}  // namespace fxproduct
