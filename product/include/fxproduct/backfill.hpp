#pragma once

/// @file
/// @brief Backfilling past months into the event store: Forex Factory month pages and FX Street
/// month windows, each a paid request to the scraping service, fetched at a bounded pace,
/// retried where a retry can help, and recorded so that an interrupted run goes on where it
/// stopped.
///
/// @code
///   using namespace std::chrono;
///   const fxproduct::BackfillRequest request{2024y / January, 2025y / December,
///                                            fxproduct::BackfillSources::both};
///   const fxproduct::BackfillPlan plan = fxproduct::plan_backfill(store_file, request, now);
///   if (!ask("fetch " + std::to_string(plan.to_fetch.size()) + " pages?"))
///     return;
///   const fxproduct::BackfillReport report = fxproduct::run_backfill(
///       {api_key, endpoint}, store_file, request, plan, {}, show_progress);
/// @endcode
///
/// A month is stored completely once a backfill saved its page two days or more after the month
/// ended (its late releases are in by then). The record of it is kept beside the store
/// (`backfill_journal_path`), written around each save so that a run killed at any moment
/// never fetches a stored month again; a month whose page arrived but was not saved yet is
/// fetched again. Each page is saved in one store transaction, as the page showed it; a month
/// the store never looked at reports no "added" changes.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fxcore/calendar_event.hpp"

namespace fxproduct {

/// @brief Which sites' calendars to backfill.
enum class BackfillSources : std::uint8_t { forex_factory, fx_street, both };

/// @brief One page to fetch: a site's calendar of one month.
struct BackfillPage {
  fxcore::EventSource source = fxcore::EventSource::forex_factory;
  std::chrono::year_month month;

  friend bool operator==(const BackfillPage&, const BackfillPage&) = default;
};

/// @brief "Forex Factory 2024-03", "FX Street 2024-03".
[[nodiscard]] std::string describe(const BackfillPage& page);

/// @brief The most months one backfill covers (twenty years): a mistyped year must not turn
/// into thousands of paid requests.
inline constexpr int longest_backfill_months = 240;

/// @brief What to backfill.
struct BackfillRequest {
  std::chrono::year_month from;
  std::chrono::year_month to;
  BackfillSources sources = BackfillSources::forex_factory;
  /// @brief Fetch months again even when they are stored completely.
  bool refresh = false;
  /// @brief The name the FX Street widget is asked for its times in (see
  /// `widget_zone_name`): the display zone's, as the other front ends ask it.
  std::string widget_zone = "UTC";
};

/// @brief The pages a backfill fetches and those it skips, each by month, Forex Factory before
/// FX Street within a month.
struct BackfillPlan {
  std::vector<BackfillPage> to_fetch;
  /// @brief Pages of months stored completely already (none with `refresh`).
  std::vector<BackfillPage> stored;
};

/// @brief Where the record of the months a backfill stored is kept for the store `store`: the
/// store's `local_store_path` followed by ".backfill" (beside a SQLite file; in the data folder,
/// named after the database, for a database server's address).
[[nodiscard]] std::filesystem::path backfill_journal_path(const std::filesystem::path& store);

/// @brief Throws std::invalid_argument when `request.from` is after `request.to`, the range is
/// longer than `longest_backfill_months`, or `to` is after the month of `now` (UTC).
void check_backfill_range(const BackfillRequest& request, std::chrono::sys_seconds now);

/// @brief The pages `request` needs, given what the store at `store` holds completely.
/// @param now the current time, against which a month counts as ended
/// @throws std::invalid_argument as `check_backfill_range` does
[[nodiscard]] BackfillPlan plan_backfill(const std::filesystem::path& store,
                                         const BackfillRequest& request,
                                         std::chrono::sys_seconds now);

/// @brief Where the pages come from.
struct BackfillConnection {
  /// @brief Sent as the bearer token only; never printed.
  std::string api_key;
  /// @brief The scraping service's endpoint (or a stand-in's on the loopback).
  std::string endpoint;
};

/// @brief The most pages fetched at once.
inline constexpr unsigned most_concurrent_pages = 8;

/// @brief How hard a backfill may press the service.
struct BackfillLimits {
  /// @brief Pages fetched at once, 1 to `most_concurrent_pages`.
  unsigned concurrency = 2;
  /// @brief Requests started per minute at most (retries included); 0 for no limit.
  unsigned requests_per_minute = 60;
  /// @brief Requests per page at most, the first included; then the page is reported failed.
  unsigned tries = 4;
  /// @brief The wait before the first retry; each further retry waits twice as long, up to
  /// `longest_wait`, with a random part (jitter) so that pages do not retry in step.
  std::chrono::milliseconds first_wait{1000};
  std::chrono::milliseconds longest_wait{60000};
};

/// @brief Throws std::invalid_argument naming the limit that is out of range.
void check_limits(const BackfillLimits& limits);

/// @brief What became of one page.
struct PageOutcome {
  BackfillPage page;
  bool stored = false;
  /// @brief The events saved: the page's, each identity once (`fxcore::event_key`).
  std::size_t events = 0;
  /// @brief Requests made for it.
  unsigned tries = 0;
  /// @brief Why it failed: the client's last message ("Error fetching HTML content: 503"), or
  /// what was wrong with the page; empty when stored.
  std::string error;
};

/// @brief Where a running backfill is, told after each page.
struct BackfillProgress {
  std::size_t done = 0;  ///< pages stored or failed
  std::size_t total = 0;
  std::size_t failed = 0;
  std::chrono::steady_clock::duration elapsed{};
  /// @brief The time the remaining pages should take at the pace so far; absent before the
  /// first page.
  std::optional<std::chrono::steady_clock::duration> left;
};

/// @brief Receives progress, from one thread at a time (not always the same one).
using BackfillProgressListener = std::function<void(const BackfillProgress&)>;

/// @brief What a backfill did.
struct BackfillReport {
  /// @brief One per page fetched, in the plan's order.
  std::vector<PageOutcome> pages;
  /// @brief Pages skipped as stored completely.
  std::size_t skipped = 0;
  std::chrono::steady_clock::duration elapsed{};

  [[nodiscard]] std::size_t stored() const;
  [[nodiscard]] std::size_t failed() const;
  [[nodiscard]] std::size_t events() const;
};

/// @brief Fetches `plan.to_fetch` through `connection`, `limits.concurrency` pages at a time,
/// and saves each page into the store at `store` as it arrives. A timeout, a broken connection,
/// a 429 or a 5xx answer is retried; any other answer, and a page without events, fails the
/// page at once. A failed page leaves the others to go on.
/// @throws std::invalid_argument for limits out of range
/// @throws fxstore::StoreError when the store cannot be opened; a failed save fails its page
[[nodiscard]] BackfillReport run_backfill(const BackfillConnection& connection,
                                          const std::filesystem::path& store,
                                          const BackfillRequest& request, const BackfillPlan& plan,
                                          const BackfillLimits& limits = {},
                                          const BackfillProgressListener& progress = {});

}  // namespace fxproduct
