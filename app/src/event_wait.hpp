#pragma once

/// @file
/// @brief Waiting on the UI thread without blocking it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>

namespace fxdesk {

/// @brief Processes events until `done()` holds or `limit` has passed; returns `done()`.
template <class Predicate>
bool wait_until(Predicate done, std::chrono::milliseconds limit) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() >= limit.count())
      return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

}  // namespace fxdesk
