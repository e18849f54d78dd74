/*
 * Draws the waiting line from a second thread that sleeps on a condition variable, so the
 * destructor can end it at once instead of after a full interval. The thread is started only on a
 * terminal, and the destructor takes a joinable thread as the sign that there is one to stop.
 */
#include "progress_indicator.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include "result_output.hpp"

namespace fxcli {
namespace {

using namespace std::chrono_literals;

constexpr auto quiet_time = 1s;
constexpr auto refresh_interval = 200ms;

}  // namespace

ProgressIndicator::ProgressIndicator(std::string what) : what_(std::move(what)) {
  if (::isatty(STDERR_FILENO) == 1)
    thread_ = std::thread([this] { run(); });
}

ProgressIndicator::~ProgressIndicator() {
  if (!thread_.joinable())
    return;
  {
    // The flag changes under the mutex so that it cannot flip between the waiter's test and its
    // going to sleep, which would lose the wake-up.
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void ProgressIndicator::run() {
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock lock(mutex_);
  if (wake_.wait_for(lock, quiet_time, [this] { return done_; }))
    return;
  bool shown = false;
  do {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, " ... %.1f s", elapsed.count());
    try {
      write_all(STDERR_FILENO, "\r\x1b[K" + what_ + seconds);
      shown = true;
    } catch (...) {
      return;  // a terminal that cannot be written to gets no progress line
    }
  } while (!wake_.wait_for(lock, refresh_interval, [this] { return done_; }));
  if (shown) {
    try {
      write_all(STDERR_FILENO, "\r\x1b[K");
    } catch (...) {
    }
  }
}

}  // namespace fxcli
