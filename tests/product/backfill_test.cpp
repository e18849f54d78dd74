// Backfilling past months into a real store file from a loopback stand-in that counts the
// requests: retries where they can help, failures that leave the rest stored, resuming without
// fetching a stored month again.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backfill_stand_in.hpp"
#include "fxproduct/backfill.hpp"
#include "fxstore/event_store.hpp"
#include "temporary_folder.hpp"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using fxcore::EventSource;
using fxproduct::BackfillPage;

constexpr BackfillPage ff(year_month month) {
  return {EventSource::forex_factory, month};
}

constexpr BackfillPage fxs(year_month month) {
  return {EventSource::fx_street, month};
}

sys_seconds now() {
  return floor<seconds>(system_clock::now());
}

struct Backfill : testing::Test {
  fxtest::TemporaryFolder folder{"fxdesk-backfill"};
  std::filesystem::path store = folder.path() / "events.sqlite";
  fxtest::MonthPagesStandIn service;
  fxproduct::BackfillLimits limits{.concurrency = 2,
                                   .requests_per_minute = 0,
                                   .tries = 4,
                                   .first_wait = 5ms,
                                   .longest_wait = 40ms};

  // Plans from what the store file holds now and then runs that plan, so a second call in the same
  // test fetches only what the first left undone.
  fxproduct::BackfillReport run(const fxproduct::BackfillRequest& request) {
    const auto plan = fxproduct::plan_backfill(store, request, now());
    return fxproduct::run_backfill({"test-key", service.endpoint()}, store, request, plan, limits);
  }

  // Opens the store file afresh, so it counts what was really saved and not what the report
  // claims. The range runs from the first to the last day of the month, 29 February included in
  // 2024.
  std::size_t stored_events(const BackfillPage& page) {
    const fxstore::EventStore opened(store);
    return opened
        .events({page.source, page.month / 1, year_month_day{page.month / std::chrono::last}})
        .size();
  }
};

TEST_F(Backfill, RetriesA429AndStoresThePageOnceWithoutReportingAdditions) {
  // Both March pages fail twice and are served on the third try, within the four that `limits`
  // allows. Between them they cover a 429, a 503 and a dropped connection.
  service.answer_first(ff(2024y / March), {429, 429});
  service.answer_first(fxs(2024y / March), {503, fxtest::MonthPagesStandIn::connection_reset});
  const auto report = run({2024y / February, 2024y / March, fxproduct::BackfillSources::both});

  // Two months from two sources make four pages.
  ASSERT_EQ(report.pages.size(), 4u);
  EXPECT_EQ(report.failed(), 0u);
  EXPECT_EQ(service.requests_for(ff(2024y / March)), 3u);
  EXPECT_EQ(service.requests_for(fxs(2024y / March)), 3u);
  EXPECT_EQ(service.requests_for(ff(2024y / February)), 1u);
  for (const auto& page : report.pages) {
    SCOPED_TRACE(fxproduct::describe(page.page));
    EXPECT_TRUE(page.stored) << page.error;
    EXPECT_GT(page.events, 50u);
    EXPECT_EQ(stored_events(page.page), page.events) << "each release stored once";
  }
  // Pages are reported month by month, so index 2 is the first March page; grouped by source it
  // would be a February page with a single try.
  EXPECT_EQ(report.pages[2].tries, 3u);
  // Months nobody looked at before come in as they were on the page: no change is reported.
  const fxstore::EventStore opened(store);
  // The default `sys_seconds` is the epoch, so this asks for every change on record.
  EXPECT_TRUE(opened.changes_since(sys_seconds{}).empty());
}

TEST_F(Backfill, APageThatFailsForGoodIsReportedAndTheRestStored) {
  service.answer_always(ff(2024y / February), 503);  // retried until the tries run out
  service.answer_always(ff(2024y / March), 404);     // never retried
  service.answer_always(ff(2024y / April), 401);
  // With no sources named, the request covers Forex Factory alone: five months, five pages, of
  // which three fail and two are stored.
  const auto report = run({2024y / January, 2024y / May});

  EXPECT_EQ(report.failed(), 3u);
  EXPECT_EQ(report.stored(), 2u);
  // The tries include the first request, so a page that keeps answering 503 is asked for four
  // times in all.
  EXPECT_EQ(service.requests_for(ff(2024y / February)), limits.tries);
  EXPECT_EQ(service.requests_for(ff(2024y / March)), 1u);
  EXPECT_EQ(service.requests_for(ff(2024y / April)), 1u);
  EXPECT_EQ(report.pages[1].error, "Error fetching HTML content: 503");
  EXPECT_EQ(report.pages[2].error, "Error fetching HTML content: 404");
  EXPECT_FALSE(report.pages[1].stored);
  EXPECT_EQ(stored_events(ff(2024y / February)), 0u);
  EXPECT_GT(stored_events(ff(2024y / May)), 50u);

  // The next run asks for the failed months only; --refresh for all of them.
  const fxproduct::BackfillRequest again{2024y / January, 2024y / May};
  // A failed month leaves nothing that counts as stored, so planning the same range again picks up
  // exactly the three failures.
  const auto plan = fxproduct::plan_backfill(store, again, now());
  EXPECT_EQ(plan.to_fetch,
            (std::vector{ff(2024y / February), ff(2024y / March), ff(2024y / April)}));
  EXPECT_EQ(plan.stored, (std::vector{ff(2024y / January), ff(2024y / May)}));
  auto refresh = again;
  refresh.refresh = true;
  EXPECT_EQ(fxproduct::plan_backfill(store, refresh, now()).to_fetch.size(), 5u);
}

TEST_F(Backfill, TheRecordOfStoredMonthsSurvivesAKillAtAnyPoint) {
  const fxproduct::BackfillRequest request{2024y / January, 2024y / March};
  ASSERT_EQ(run(request).failed(), 0u);
  const auto journal = fxproduct::backfill_journal_path(store);
  ASSERT_TRUE(std::filesystem::exists(journal));
  // The mask keeps the nine permission bits, which must be read and write for the owner and
  // nothing else.
  EXPECT_EQ(std::filesystem::status(journal).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // Killed after a save was committed but before it was recorded as done; another save begun
  // and never committed; a line cut short by the kill.
  std::ifstream in(journal);
  // The journal is read into memory and closed first, because opening it for writing empties it.
  // March loses its "done" line, while its events stay in the store.
  std::stringstream kept;
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("done forex_factory 2024-03"))
      kept << line << '\n';
  in.close();
  // The last fragment has no newline, so a record simply appended after it would join the broken
  // line and be lost.
  std::ofstream(journal) << kept.str() << "pending forex_factory 2024-04 "
                         << now().time_since_epoch().count() << "\npending forex_fa";

  const fxproduct::BackfillRequest longer{2024y / January, 2024y / April};
  // March still counts as stored because its events are in the store, though its "done" line is
  // gone. April has a "pending" line with no save behind it, so it must be fetched.
  const auto plan = fxproduct::plan_backfill(store, longer, now());
  EXPECT_EQ(plan.stored,
            (std::vector{ff(2024y / January), ff(2024y / February), ff(2024y / March)}));
  EXPECT_EQ(plan.to_fetch, std::vector{ff(2024y / April)});
  // The cut line does not swallow the next one.
  ASSERT_EQ(run(longer).stored(), 1u);
  EXPECT_TRUE(fxproduct::plan_backfill(store, longer, now()).to_fetch.empty());
  // Three months in the first run and April in the second make four requests.
  EXPECT_EQ(service.requests(), 4u) << "no month fetched twice";
}

TEST_F(Backfill, AMonthNotOverYetIsFetchedAgain) {
  const year_month_day today{floor<days>(system_clock::now())};
  // The range is the month of today's date, which can still gain releases. Saving it succeeds, yet
  // the next plan lists it for fetching again.
  const fxproduct::BackfillRequest request{today.year() / today.month(),
                                           today.year() / today.month()};
  ASSERT_EQ(run(request).stored(), 1u);
  EXPECT_EQ(fxproduct::plan_backfill(store, request, now()).to_fetch.size(), 1u);
}

TEST_F(Backfill, RequestsKeepToTheRateLimit) {
  limits.requests_per_minute = 600;  // one every 100 ms
  limits.concurrency = 4;
  // Five requests spaced 100 ms apart have four gaps between them, hence at least 400 ms. Four
  // workers without the limit could finish much sooner.
  const auto report = run({2024y / January, 2024y / May});
  EXPECT_EQ(report.stored(), 5u);
  EXPECT_GE(report.elapsed, 400ms);
}

TEST(BackfillChecks, RefusesRangesAndLimitsOutOfBounds) {
  const fxtest::TemporaryFolder folder{"fxdesk-backfill"};
  const auto store = folder.path() / "events.sqlite";
  // A fixed date keeps the "after this month" case true whenever the test runs.
  const sys_seconds december{sys_days{2026y / December / 16}};
  const fxproduct::BackfillRequest ranges[] = {
      {2024y / March, 2024y / February},    // backwards
      {2000y / January, 2020y / January},   // 241 months
      {2026y / November, 2027y / January},  // after this month
  };
  for (const auto& request : ranges)
    EXPECT_THROW((void)fxproduct::plan_backfill(store, request, december), std::invalid_argument);
  // The widest range accepted: 20 years of 12 months are 240, one fewer than the refused range
  // above. It also ends in the current month, which is allowed.
  EXPECT_EQ(fxproduct::plan_backfill(store, {2007y / January, 2026y / December}, december)
                .to_fetch.size(),
            240u);
  EXPECT_FALSE(std::filesystem::exists(store)) << "planning makes no store";

  // Concurrency is refused at 0 and 9 and accepted at 8 below, which pins the upper bound. The
  // fields not named keep their defaults.
  const fxproduct::BackfillLimits limits[] = {{.concurrency = 0}, {.concurrency = 9}, {.tries = 0}};
  for (const auto& wrong : limits)
    EXPECT_THROW(fxproduct::check_limits(wrong), std::invalid_argument);
  EXPECT_NO_THROW(fxproduct::check_limits({.concurrency = 8}));
}

}  // namespace
