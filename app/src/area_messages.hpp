#pragma once

/// @file
/// @brief Which query a library message belongs to.
///
/// The libraries tell their listener about each line they print, on the thread that printed it.
/// A query's job marks its thread with a `QueryMessageScope` while it runs, so that the listener
/// can name the area a line came from and the job can report the lines with its result.

#include <QString>

#include <string_view>
#include <vector>

namespace fxdesk {

/// @brief Marks the current thread as running a query of one area while it lives.
class QueryMessageScope {
 public:
  /// @brief Marks the thread for `area` ("Forex Factory calendar", ...).
  explicit QueryMessageScope(QString area);
  ~QueryMessageScope();
  QueryMessageScope(const QueryMessageScope&) = delete;
  QueryMessageScope& operator=(const QueryMessageScope&) = delete;

  /// @brief The scope of the current thread, or null outside any query.
  static QueryMessageScope* current() noexcept;

  /// @brief The area named at construction.
  const QString& area() const noexcept { return area_; }
  /// @brief Records one line printed during the query.
  void add(std::string_view line);
  /// @brief The lines printed during the query, in order.
  const std::vector<QString>& lines() const noexcept { return lines_; }

 private:
  QString area_;
  std::vector<QString> lines_;
  QueryMessageScope* outer_;
};

}  // namespace fxdesk
