#pragma once

/// @file
/// @brief `Keeper`: keeps the event store fresh on a thread of its own. It fetches this week's
/// and next week's calendars of both sites (and this month's, on its regular round) at release
/// times as the product's refresh plan says, the news every few minutes, and runs the fetches
/// clients ask for (a news item, a comparison) one at a time: one fetch feeds every client.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "fxproduct/alert_sender.hpp"
#include "fxproduct/refresh_plan.hpp"
#include "metrics.hpp"

namespace fxdemo {
class DemoService;
}
namespace fxcli {
class PageSource;
class FetchWatch;
}  // namespace fxcli

namespace fxserve {

/// @brief Where the keeper fetches from and how often.
struct KeeperSettings {
  std::filesystem::path store_file;
  /// @brief The scraping-service key; absent (with no `service_address`) for the offline demo.
  std::optional<std::string> api_key;
  std::optional<std::string> service_address;
  std::string page_zone = "America/New_York";
  std::chrono::seconds calendar_every{15 * 60};
  std::chrono::seconds news_every{5 * 60};
  fxproduct::RefreshTiming timing;
  /// @brief Takes in the Forex Factory events of each successful fetch; none for no alerts.
  std::shared_ptr<fxproduct::AlertSender> alerts;
};

/// @brief How one source has been doing.
struct SourceStatus {
  std::optional<std::chrono::sys_seconds> last_success;
  std::optional<std::chrono::sys_seconds> last_failure;
  FetchCounts counts;
};

/// @brief The fetching thread, from `start` to `stop` (or destruction).
class Keeper {
 public:
  /// @brief Called on the keeper's thread after each save into the store and each news refresh.
  using Notify = std::function<void()>;
  /// @brief A fetch a client asked for; runs on the keeper's thread.
  using Job = std::function<void(const fxcli::PageSource&, fxcli::FetchWatch&)>;

  /// @brief Sets the source up (the demo source starts here). Throws std::runtime_error when it
  /// cannot, std::invalid_argument for a service address the clients refuse.
  Keeper(KeeperSettings settings, Notify on_saved);
  ~Keeper();
  Keeper(const Keeper&) = delete;
  Keeper& operator=(const Keeper&) = delete;

  /// @brief Starts the thread; the first round of fetches begins at once.
  void start();
  /// @brief Asks the thread to end after the fetch it is in, and joins it. Jobs not yet run are
  /// dropped.
  void stop();

  /// @brief Whether the pages come from the offline demo source.
  [[nodiscard]] bool is_demo() const noexcept { return demo_ != nullptr; }
  /// @brief Each source's status ("forex_factory", "fx_street", "news"), copied under the lock.
  [[nodiscard]] std::map<std::string, SourceStatus> status() const;
  /// @brief The news list as a JSON array (fields "title", "link"); nothing before the first
  /// successful fetch.
  [[nodiscard]] std::optional<std::string> news_json() const;
  /// @brief The alert channels' health; empty without alerts.
  [[nodiscard]] std::vector<fxproduct::ChannelHealth> alert_channels() const {
    return settings_.alerts ? settings_.alerts->health() : std::vector<fxproduct::ChannelHealth>{};
  }

  /// @brief Queues `job` for `source` ("forex_factory", "fx_street"); false when too many wait.
  [[nodiscard]] bool submit(const std::string& source, Job job);

 private:
  void run();
  bool refresh_calendars(bool whole_round);
  void refresh_news();
  void run_jobs(std::unique_lock<std::mutex>& lock);
  void count(const std::string& source, bool failed, std::uint64_t pages);

  KeeperSettings settings_;
  Notify on_saved_;
  std::unique_ptr<fxdemo::DemoService> demo_;
  std::unique_ptr<fxcli::PageSource> source_;
  fxproduct::RefreshPlan plan_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::deque<std::pair<std::string, Job>> jobs_;
  std::map<std::string, SourceStatus> status_;
  std::optional<std::string> news_json_;
  std::thread thread_;
};

}  // namespace fxserve
