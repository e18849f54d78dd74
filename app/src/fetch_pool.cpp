#include "fetch_pool.hpp"

namespace fxdesk {

QThreadPool& fetch_pool() {
  // Three areas with one query each at a time, and room for one news item's details.
  static QThreadPool* const pool = [] {
    auto* created = new QThreadPool;
    created->setMaxThreadCount(4);
    created->setExpiryTimeout(30'000);
    return created;
  }();
  return *pool;
}

bool wait_for_fetches(std::chrono::milliseconds limit) {
  return fetch_pool().waitForDone(static_cast<int>(limit.count()));
}

}  // namespace fxdesk
