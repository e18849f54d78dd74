#pragma once

/// @file
/// @brief `OnDemandPool`: the worker threads of a loopback server, started as connections need
/// them rather than all at once.

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace fxdemo {

/// @brief A task queue for `httplib::Server` that starts a worker only when a task finds every
/// worker busy, up to `most` workers; a worker, once started, waits for the next task.
///
/// A server that answers one request of a short-lived program starts one thread instead of a
/// full pool, while a server under load still reaches the same number of workers. Like the
/// library's own pool, `shutdown` lets the workers finish the queued tasks and joins them.
class OnDemandPool final : public httplib::TaskQueue {
 public:
  explicit OnDemandPool(std::size_t most) : most_(most < 1 ? 1 : most) {}
  ~OnDemandPool() override { shutdown(); }
  OnDemandPool(const OnDemandPool&) = delete;
  OnDemandPool& operator=(const OnDemandPool&) = delete;

  void enqueue(std::function<void()> task) override {
    {
      std::lock_guard lock(mutex_);
      if (stopping_)
        return;  // the server enqueues nothing once it shuts its queue down
      tasks_.push_back(std::move(task));
      // Every queued task has a waiting worker of its own, or a new one.
      if (tasks_.size() > idle_ && workers_.size() < most_) {
        try {
          workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
          if (workers_.empty())
            throw;  // nobody would ever take the task
          // A busy worker takes it once free.
        }
      }
    }
    ready_.notify_one();
  }

  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      if (stopping_)
        return;
      stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& worker : workers_)
      worker.join();
  }

  /// @brief How many workers are waiting for a task.
  [[nodiscard]] std::size_t idle() const {
    std::lock_guard lock(mutex_);
    return idle_;
  }

  /// @brief How many workers were started.
  [[nodiscard]] std::size_t started() const {
    std::lock_guard lock(mutex_);
    return workers_.size();
  }

 private:
  void work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      ready_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      --idle_;
      if (tasks_.empty())
        return;  // stopping, and nothing left to do
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }

  const std::size_t most_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  std::vector<std::thread> workers_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace fxdemo
