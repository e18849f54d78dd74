#include "fetch_pool.hpp"

#include <condition_variable>
#include <thread>

namespace fxdesk {
namespace {

// How many query threads run. Created on first use and never destroyed, so that a thread still
// running at exit never touches a destroyed object.
struct FetchCount {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
};

FetchCount& fetch_count() {
  static FetchCount* const count = new FetchCount;
  return *count;
}

}  // namespace

bool wait_for_fetches(std::chrono::milliseconds limit) {
  FetchCount& count = fetch_count();
  std::unique_lock lock(count.mutex);
  return count.changed.wait_for(lock, limit, [&] { return count.running == 0; });
}

namespace detail {

FetchCourier::FetchCourier(QObject* owner)
    : QObject(owner), mailbox_(std::make_shared<FetchMailbox>()) {
  mailbox_->courier = this;
}

FetchCourier::~FetchCourier() {
  const std::lock_guard lock(mailbox_->mutex);
  mailbox_->courier = nullptr;
}

void start_fetch_thread(std::function<void()> work) {
  FetchCount& count = fetch_count();
  {
    const std::lock_guard lock(count.mutex);
    ++count.running;
  }
  auto count_down = [&count] {
    const std::lock_guard lock(count.mutex);
    --count.running;
    count.changed.notify_all();
  };
  try {
    std::thread([count_down, work = std::move(work)]() mutable {
      work();
      work = nullptr;  // the job's captures (a client, its key) go before the count drops
      count_down();
    }).detach();
  } catch (...) {
    count_down();
    throw;
  }
}

}  // namespace detail
}  // namespace fxdesk
