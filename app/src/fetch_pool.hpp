#pragma once

/// @file
/// @brief Running the libraries' queries off the UI thread.
///
/// A query blocks its thread for up to 30 seconds per wait and cannot be cancelled. Queries
/// therefore run on threads of a pool of the window's own (not Qt's global pool, which the
/// application object waits for when it is destroyed), and hand their result back to the UI
/// thread through a `QFutureWatcher` owned by the object that asked. When that object goes away
/// first, the watcher goes with it and the result is dropped; the query itself runs to its end,
/// keeping alive the client object it uses (held by `std::shared_ptr` in the job).

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <functional>
#include <utility>

namespace fxdesk {

/// @brief The pool that runs queries. Created on first use and never destroyed, so that a
/// query still running at exit never waits on, or races with, its destruction.
QThreadPool& fetch_pool();

/// @brief Waits up to `limit` for every running query to end; false when some still run.
bool wait_for_fetches(std::chrono::milliseconds limit);

/// @brief Runs `job` on the fetch pool and then `done` with its result on `receiver`'s thread,
/// unless `receiver` has been destroyed by then. `job` must not throw.
template <class Result>
void run_fetch(QObject& receiver, std::function<Result()> job, std::function<void(Result)> done) {
  auto* watcher = new QFutureWatcher<Result>(&receiver);
  QObject::connect(watcher, &QFutureWatcherBase::finished, &receiver,
                   [watcher, done = std::move(done)] {
                     done(watcher->future().takeResult());
                     watcher->deleteLater();
                   });
  watcher->setFuture(QtConcurrent::run(&fetch_pool(), std::move(job)));
}

}  // namespace fxdesk
