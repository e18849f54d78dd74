#pragma once

// One service on the offline demo source for a whole suite, with its store, token and bridge
// folder in a temporary folder, started once its first round of fetches is in the store.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "http_client.hpp"
#include "serve_process.hpp"
#include "temporary_folder.hpp"

namespace serve_test {

/// The environment of every service the tests start: no key, data in `folder`.
inline std::map<std::string, std::string> demo_environment(const std::filesystem::path& folder) {
  return {{"FXDESK_API_KEY", ""},
          {"XDG_DATA_HOME", (folder / "data").string()},
          {"XDG_CONFIG_HOME", (folder / "config").string()}};
}

class ServeSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<fxtest::TemporaryFolder>("fxdesk-serve");
    const auto& root = folder_->path();
    process_ = std::make_unique<ServeProcess>(
        std::vector<std::string>{"--store", (root / "store.sqlite").string(), "--token-file",
                                 (root / "token").string(), "--bridge-dir",
                                 (root / "bridge").string(), "--bridge-every", "1s",
                                 "--bridge-symbols", "EURUSD,XAUUSD,US30", "--rate-limit", "0"},
        demo_environment(root));
    std::ifstream token_file(root / "token");
    std::getline(token_file, token_);
    // Wait for the first round of calendar fetches.
    for (int i = 0; i < 300; ++i) {
      const auto health = nlohmann::json::parse(get(port(), "/v1/health").body);
      if (!health["sources"]["forex_factory"]["last_success"].is_null() &&
          !health["sources"]["fx_street"]["last_success"].is_null() &&
          !health["sources"]["news"]["last_success"].is_null())
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    FAIL() << "the service fetched nothing in 30 s";
  }
  static void TearDownTestSuite() {
    process_.reset();
    folder_.reset();
  }

  static unsigned short port() { return process_->port(); }
  static const std::string& token() { return token_; }
  static const std::filesystem::path& root() { return folder_->path(); }

  /// GET with the token; the body parsed, after checking the status.
  static nlohmann::json get_json(const std::string& target, int status = 200) {
    const Answer answer = get(port(), target, bearer(token()));
    EXPECT_EQ(answer.status, status) << target << ": " << answer.body;
    EXPECT_EQ(answer.headers.at("content-type"), "application/json") << target;
    return nlohmann::json::parse(answer.body);
  }

  static inline std::unique_ptr<fxtest::TemporaryFolder> folder_;
  static inline std::unique_ptr<ServeProcess> process_;
  static inline std::string token_;
};

}  // namespace serve_test
