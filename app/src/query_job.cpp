#include "query_job.hpp"

#include <chrono>
#include <exception>

#include "area_messages.hpp"

namespace fxdesk {

QueryOutcome run_table_query(const QString& area, const QString& what,
                             const std::function<kelo::RecordTable()>& query) {
  QueryOutcome outcome;
  outcome.what = what;
  QueryMessageScope messages(area);
  const auto start = std::chrono::steady_clock::now();
  try {
    outcome.table = query();
  } catch (const std::exception& error) {
    outcome.error = QString::fromUtf8(error.what());
  } catch (...) {
    outcome.error = QStringLiteral("an unknown error");
  }
  outcome.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  outcome.messages = messages.lines();
  return outcome;
}

}  // namespace fxdesk
