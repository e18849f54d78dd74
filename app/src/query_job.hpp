#pragma once

/// @file
/// @brief The body of every query the window runs off the UI thread, and what it reports.

#include <QString>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace fxdesk {

/// @brief What one finished query produced: its rows (`kelo::RecordTable`,
/// `fxcore::CalendarEvents`, ...) and how it went.
template <class Rows>
struct QueryOutcome {
  QString what;                          ///< "This week", "News stories", ...
  Rows rows{};                           ///< Empty after a failure.
  std::chrono::milliseconds elapsed{0};  ///< From the start of the query to its result.
  std::vector<QString> messages;         ///< Lines the library printed meanwhile.
  QString error;                         ///< The error the query raised, if it raised one.
};

/// @brief What a query reports besides its rows.
struct QueryReport {
  std::chrono::milliseconds elapsed{0};
  std::vector<QString> messages;
  QString error;
};

/// @brief Why a query failed: `error` when it raised one, else the first line the libraries
/// printed for a page they could not fetch ("Error fetching HTML content: 403", "An error
/// occurred: ..."); empty for a query that got its pages. Notes about single rows ("Error parsing
/// datetime: ..." for a tentative time) are not failures.
[[nodiscard]] QString failure_of(const QString& error, const std::vector<QString>& messages);

/// @brief Runs `body` on the calling (worker) thread and reports it: the time taken, the lines
/// the libraries printed meanwhile (attributed to `area`), or the error it raised. Never throws.
QueryReport run_reported(const QString& area, const std::function<void()>& body);

/// @brief Runs `query` as `run_reported` runs its body and returns its rows with the report.
template <class Rows>
QueryOutcome<Rows> run_query(const QString& area, QString what,
                             const std::function<Rows()>& query) {
  QueryOutcome<Rows> outcome;
  outcome.what = std::move(what);
  QueryReport report = run_reported(area, [&] { outcome.rows = query(); });
  outcome.elapsed = report.elapsed;
  outcome.messages = std::move(report.messages);
  outcome.error = std::move(report.error);
  return outcome;
}

}  // namespace fxdesk
