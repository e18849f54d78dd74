#include "query_job.hpp"

#include <exception>

#include "area_messages.hpp"

namespace fxdesk {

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
  report.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  report.messages = messages.lines();
  return report;
}

}  // namespace fxdesk
