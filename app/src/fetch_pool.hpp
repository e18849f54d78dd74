#pragma once

/// @file
/// @brief Running the libraries' queries off the UI thread.
///
/// A query blocks its thread for up to 30 seconds per wait and cannot be cancelled. Each query
/// therefore runs on a thread of its own that nothing ever joins, and hands its result back to
/// the UI thread through a courier object owned by the object that asked. When that object goes
/// away first, the courier goes with it and the result is dropped; the query itself runs to its
/// end, keeping alive the client object it uses (held by `std::shared_ptr` in the job).
///
/// Such a thread touches nothing of Qt's and no static object once its query returns, so the
/// application can shut down the usual way (the window closes, the application object goes)
/// without waiting for a reply of the remote service: a thread still waiting then ends with the
/// process.

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace fxdesk {

/// @brief Waits up to `limit` for every running query to end; false when some still run.
bool wait_for_fetches(std::chrono::milliseconds limit);

namespace detail {

/// @brief Where a finished query posts its result: the courier while it lives, else nowhere.
struct FetchMailbox {
  std::mutex mutex;
  QObject* courier = nullptr;
};

/// @brief The UI-side end of one query; closes the mailbox when it is destroyed.
class FetchCourier : public QObject {
  Q_OBJECT

 public:
  explicit FetchCourier(QObject* owner);
  ~FetchCourier() override;
  const std::shared_ptr<FetchMailbox>& mailbox() const noexcept { return mailbox_; }

 private:
  std::shared_ptr<FetchMailbox> mailbox_;
};

/// @brief Runs `work` on a new detached thread, counted by `wait_for_fetches`.
void start_fetch_thread(std::function<void()> work);

}  // namespace detail

/// @brief Runs `job` on a thread of its own and then `done` with its result on `receiver`'s
/// thread, unless `receiver` has been destroyed by then. `job` must not throw.
template <class Result>
void run_fetch(QObject& receiver, std::function<Result()> job, std::function<void(Result)> done) {
  auto* courier = new detail::FetchCourier(&receiver);
  detail::start_fetch_thread(
      [mailbox = courier->mailbox(), job = std::move(job), done = std::move(done)]() mutable {
        auto result = std::make_shared<Result>(job());
        const std::lock_guard lock(mailbox->mutex);
        QObject* const to = mailbox->courier;
        if (to == nullptr)
          return;  // the asker is gone; so may be the application
        QMetaObject::invokeMethod(
            to,
            [to, done = std::move(done), result] {
              done(std::move(*result));
              to->deleteLater();
            },
            Qt::QueuedConnection);
      });
}

}  // namespace fxdesk
