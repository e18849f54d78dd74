#pragma once

/// @file
/// @brief `ServeOptions`: how the service is started, from its command line and the optional
/// TOML file (section `[serve]`, the same names as the long options; the command line wins).

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fxserve {

/// @brief A command line or configuration file that cannot be used; the message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// @brief Everything the service is told at start.
struct ServeOptions {
  std::string listen = "127.0.0.1";  ///< address to listen on
  unsigned short port = 8765;        ///< 0 lets the system choose (printed at start)
  bool allow_remote = false;         ///< listening beyond the loopback interface was asked for
  /// @brief Print the calendar feed's address, with its key, instead of serving.
  bool print_feed_url = false;
  /// @brief The bearer token's file; absent for `serve-token` in the data folder.
  std::optional<std::filesystem::path> token_file;
  /// @brief The scraping-service API key's file; absent to read `FXDESK_API_KEY`.
  std::optional<std::filesystem::path> key_file;
  /// @brief A self-hosted scraping service's address; absent for the libraries' usual one.
  std::optional<std::string> service_address;
  /// @brief The event store; absent for the data folder's (the demo's own on the demo source).
  std::optional<std::filesystem::path> store_file;
  /// @brief The alerts file (rules and channels); absent for alerts.toml beside config.toml,
  /// when there is one.
  std::optional<std::filesystem::path> alerts_file;
  std::string zone = "UTC";                    ///< zone of the times in answers
  std::string page_zone = "America/New_York";  ///< zone Forex Factory pages write times in
  /// @brief Folder for the trading platforms' blackout files; absent for none.
  std::optional<std::filesystem::path> bridge_dir;
  std::vector<std::string> bridge_symbols{"EURUSD", "GBPUSD", "USDJPY", "XAUUSD"};
  std::chrono::seconds bridge_before{15 * 60};
  std::chrono::seconds bridge_after{15 * 60};
  std::string bridge_impact = "high";
  std::chrono::seconds bridge_every{60};
  /// @brief Requests a second one client address may make (twice that in a burst); 0 for no
  /// limit.
  double rate_limit = 50;
  std::size_t max_streams = 1000;                ///< stream clients held at once
  std::chrono::seconds heartbeat{15};            ///< stream heartbeat
  std::chrono::seconds calendar_every{15 * 60};  ///< calendar refresh besides release times
  std::chrono::seconds news_every{5 * 60};       ///< news refresh
};

/// @brief The options of `arguments` (without the program name) and of the file named by
/// `--config`. Throws `UsageError` for a bad option, value or file; `--help` throws
/// `HelpRequested` with the text to print.
[[nodiscard]] ServeOptions parse_options(const std::vector<std::string>& arguments);

/// @brief `--help` was given; `what()` is the help text.
class HelpRequested : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace fxserve
