#pragma once

/// @file
/// @brief `AlertSender`: alerts for a long-running front end (the service). It takes in the
/// calendar events its owner fetches, and on a thread of its own checks the rules every few
/// seconds, journals what is due and delivers it through the channels of the alerts file.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fxproduct/alert_delivery.hpp"
#include "fxproduct/alert_setup.hpp"
#include "fxproduct/alerts.hpp"

namespace fxproduct {

/// @brief The rules, the journal and the channels, run on a thread of their own.
class AlertSender {
 public:
  using Clock = std::function<std::chrono::sys_seconds()>;
  /// @brief Called with one line when a channel starts failing or works again.
  using Report = AlertDelivery::Report;

  /// @brief Alerts by `setup`, journalled in `journal_file`, release times written in
  /// `display_zone`. Throws `JournalError` when the journal cannot be opened.
  AlertSender(AlertSetup setup, const std::filesystem::path& journal_file, std::string display_zone,
              Report report, Clock clock = {});
  ~AlertSender();
  AlertSender(const AlertSender&) = delete;
  AlertSender& operator=(const AlertSender&) = delete;

  /// @brief Takes in events just fetched, whose page writes times in `page_zone`. Any thread.
  void watch(std::span<const fxcore::CalendarEvent> events, std::string_view page_zone);
  /// @brief Checks the rules, journals what is due and sends what the journal has due.
  void run_once();
  /// @brief Runs `run_once` every `every` on a thread of its own until `stop`.
  void start(std::chrono::milliseconds every = std::chrono::seconds{5});
  /// @brief Ends the thread after the send it is in.
  void stop();

  /// @brief Each channel's health as of the last round. Any thread.
  [[nodiscard]] std::vector<ChannelHealth> health() const;

 private:
  Clock clock_;
  std::string display_zone_;
  AlertJournal journal_;
  AlertDelivery delivery_;

  mutable std::mutex mutex_;  // guards the engine, the zone it reads and the health
  std::string page_zone_;
  AlertEngine engine_;
  std::vector<ChannelHealth> health_;

  std::mutex wake_mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace fxproduct
