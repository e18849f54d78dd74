/*
 * Runs a query's body on the calling thread and turns whatever happens into a plain report, so a
 * failure travels as text and not as an exception. The report carries the time taken, the printed
 * lines and the error. The last two are what the failure check takes to tell a failed query from
 * one that got its pages.
 */
#include "query_job.hpp"

#include <array>
#include <exception>

#include "area_messages.hpp"

namespace fxdesk {

QString failure_of(const QString& error, const std::vector<QString>& messages) {
  if (!error.isEmpty())
    return error;
  static const std::array<QString, 3> fetch_failures = {
      QStringLiteral("Error fetching HTML content"), QStringLiteral("Error fetching data"),
      QStringLiteral("An error occurred")};
  // Messages form the outer loop, so the earliest printed failure is returned, whichever of the
  // prefixes it matches.
  for (const QString& line : messages)
    for (const QString& start : fetch_failures)
      if (line.startsWith(start))
        return line;
  return {};
}

QueryReport run_reported(const QString& area, const std::function<void()>& body) {
  QueryReport report;
  QueryMessageScope messages(area);
  const auto start = std::chrono::steady_clock::now();
  try {
    body();
  } catch (const std::exception& error) {
    report.error = QString::fromUtf8(error.what());
  } catch (...) {
    report.error = QStringLiteral("an unknown error");
  }
  // Measured after the handlers, so a query that threw also reports its time.
  report.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  report.messages = messages.lines();
  return report;
}

}  // namespace fxdesk
