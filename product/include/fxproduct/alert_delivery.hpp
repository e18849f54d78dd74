#pragma once

/// @file
/// @brief Delivery that holds: every alert is written to a journal for each channel before it
/// is sent and marked when the channel took it, so that a restart neither loses nor repeats
/// one; a failed send is tried again later and later (exponential back-off with jitter, or
/// exactly as long as the service asked with HTTP 429); an alert past its use is dropped; a
/// channel that keeps failing is reported.
///
/// The journal is a small SQLite file of its own (`alerts.sqlite` beside the event store),
/// readable by its owner only. It holds the alerts and what became of them, never a secret.
///
/// A send that the process did not see through (killed while waiting for the answer) is sent
/// again at the next start, under the same identity (`Alert::id`): the generic webhook passes
/// it in `X-Fxdesk-Delivery`, e-mail in its Message-ID, so a receiver can drop the repeat.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fxproduct/alert_channels.hpp"
#include "fxproduct/alert_policy.hpp"
#include "fxproduct/alerts.hpp"

struct sqlite3;

namespace fxproduct {

/// @brief What became of an alert on one channel.
enum class DeliveryState : std::uint8_t { pending, delivered, dropped, failed };

/// @brief "pending", "delivered", "dropped" or "failed".
[[nodiscard]] std::string_view to_string(DeliveryState state) noexcept;

/// @brief One alert waiting for one channel.
struct JournalEntry {
  std::int64_t row = 0;
  std::string channel;
  Alert alert;
  int attempts = 0;
};

/// @brief The journal could not be opened or written; the message names the file.
class JournalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// @brief The delivery journal file.
class AlertJournal {
 public:
  /// @brief Opens `file`, creating it (mode 600) and its table when missing.
  explicit AlertJournal(const std::filesystem::path& file);
  ~AlertJournal();
  AlertJournal(const AlertJournal&) = delete;
  AlertJournal& operator=(const AlertJournal&) = delete;

  /// @brief Records `alert` as pending for `channel`, due at `now`; false when that channel
  /// has it already (in whatever state).
  bool record(std::string_view channel, const Alert& alert, std::chrono::sys_seconds now);
  /// @brief The pending entries of `channel` due at `now`, oldest first, at most `limit`.
  [[nodiscard]] std::vector<JournalEntry> due(std::string_view channel,
                                              std::chrono::sys_seconds now,
                                              std::size_t limit = 100) const;
  /// @brief The earliest next try of a pending entry of `channel`.
  [[nodiscard]] std::optional<std::chrono::sys_seconds> next_try(std::string_view channel) const;
  /// @brief An attempt failed; the entry is tried again at `at`.
  void retry_at(std::int64_t row, std::chrono::sys_seconds at, bool attempted,
                std::string_view error);
  /// @brief The entry is settled as `state` (not pending), with the reason for a drop or failure.
  void settle(std::int64_t row, DeliveryState state, std::chrono::sys_seconds now,
              std::string_view reason = {});
  /// @brief What became of alert `alert_id` on `channel`; nothing when it was never recorded.
  [[nodiscard]] std::optional<DeliveryState> state(std::string_view channel,
                                                   std::string_view alert_id) const;
  /// @brief How many entries of `channel` are in `state`.
  [[nodiscard]] std::size_t count(std::string_view channel, DeliveryState state) const;
  /// @brief Forgets settled entries settled before `before`.
  void forget_settled(std::chrono::sys_seconds before);

 private:
  sqlite3* db_ = nullptr;
  std::string file_;
};

/// @brief How failed sends are tried again.
struct RetryPolicy {
  std::chrono::seconds first_wait{5};      ///< after the first failure; doubled after each further
  std::chrono::seconds longest_wait{600};  ///< the longest wait
  double jitter = 0.2;                     ///< each wait is moved at random by up to this share
  int failing_after = 3;                   ///< failures in a row that make a channel "failing"
};

/// @brief What a channel may send when.
struct ChannelPolicy {
  /// @brief While quiet, nothing is sent; an alert due then is dropped.
  std::optional<QuietHours> quiet_hours;
  /// @brief At most this many sends a minute; 0 for no limit.
  std::size_t per_minute = 0;
};

/// @brief How a channel has been doing.
struct ChannelHealth {
  std::string name;
  int failures_in_a_row = 0;
  /// @brief The last failure's text (never a secret); empty when none since the last delivery.
  std::string last_error;
  std::optional<std::chrono::sys_seconds> last_delivered;
  std::size_t pending = 0;
  /// @brief Whether the channel has failed `failing_after` times in a row.
  bool failing = false;
};

/// @brief Sends the journal's alerts through the channels.
class AlertDelivery {
 public:
  using Clock = std::function<std::chrono::sys_seconds()>;
  /// @brief A number in [0, 1) for the jitter.
  using Random = std::function<double()>;
  /// @brief Called with one line when a channel starts failing or works again.
  using Report = std::function<void(const std::string&)>;

  AlertDelivery(AlertJournal& journal, Clock clock, RetryPolicy policy = {});
  ~AlertDelivery();
  AlertDelivery(const AlertDelivery&) = delete;
  AlertDelivery& operator=(const AlertDelivery&) = delete;

  /// @brief Adds a channel; its name must be new.
  void add_channel(std::unique_ptr<AlertChannel> channel, ChannelPolicy policy = {});
  /// @brief Replaces the source of randomness for the jitter.
  void set_random(Random random) { random_ = std::move(random); }
  /// @brief Receives a line when a channel starts failing or works again.
  void set_report(Report report) { report_ = std::move(report); }

  /// @brief Journals `alerts` for every channel; alerts already journalled stay as they are.
  void enqueue(std::span<const Alert> alerts);
  /// @brief Sends every journalled alert that is due; returns how many were delivered.
  std::size_t deliver_due();
  /// @brief When the next pending alert is due; nothing when none waits.
  [[nodiscard]] std::optional<std::chrono::sys_seconds> next_due() const;
  /// @brief Each channel's health, in the order they were added.
  [[nodiscard]] std::vector<ChannelHealth> health() const;
  /// @brief How long the `attempts`-th failed try waits before the next, jitter applied.
  [[nodiscard]] std::chrono::seconds backoff(int attempts);

 private:
  struct Outlet;
  void fail(Outlet& outlet, const std::string& error);

  AlertJournal& journal_;
  Clock clock_;
  RetryPolicy policy_;
  Random random_;
  Report report_;
  std::vector<std::unique_ptr<Outlet>> outlets_;
};

}  // namespace fxproduct
