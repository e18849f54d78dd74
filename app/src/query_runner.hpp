#pragma once

/// @file
/// @brief `QueryRunner`: one query at a time for one client object.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "fetch_pool.hpp"

namespace fxdesk {

/// @brief Runs one query at a time off the UI thread and hands its result back on the UI
/// thread. While a query runs, the controls that start queries are disabled and `busy()` holds;
/// a query asked for meanwhile is refused (a client object serves one query at a time).
class QueryRunner : public QObject {
  Q_OBJECT

 public:
  explicit QueryRunner(QObject* parent = nullptr);

  /// @brief Disables `control` while a query runs.
  void add_control(QWidget* control);
  /// @brief Whether a query runs.
  [[nodiscard]] bool busy() const noexcept { return busy_; }
  /// @brief Stops waiting for the query that runs: its result, whenever it comes, is dropped,
  /// and the runner takes queries again at once. False when none runs. The query's thread runs
  /// on with what it was given, so the next query must not share its client object.
  bool abandon();

  /// @brief Starts `job` on its own thread and calls `done` with its result on the UI thread,
  /// unless this runner is gone by then; false (starting nothing) while another query runs.
  template <class Result>
  bool start(const QString& what, std::function<Result()> job, std::function<void(Result)> done) {
    if (busy_)
      return false;
    set_busy(true);
    emit started(what);
    const unsigned asked = ++queries_;
    run_fetch<Result>(*this, std::move(job), [this, asked, done = std::move(done)](Result result) {
      if (asked != queries_)
        return;  // abandoned
      set_busy(false);
      done(std::move(result));
      emit finished();
    });
    return true;
  }

 signals:
  /// @brief A query for `what` has started.
  void started(const QString& what);
  /// @brief A query has ended and its result has been handed over.
  void finished();

 private:
  void set_busy(bool busy);

  std::vector<QPointer<QWidget>> controls_;
  bool busy_ = false;
  unsigned queries_ = 0;  // counts the queries started and abandoned
};

}  // namespace fxdesk
