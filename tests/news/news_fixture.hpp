#pragma once

// What every news test needs: a client pointed at the loopback stand-in, and a fresh temporary
// working directory (the news file lands in the working directory).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "kelo/kelo.hpp"
#include "service_stand_in.hpp"

namespace newstest {

namespace fs = std::filesystem;

inline constexpr std::string_view stories_file = "KELO News Stories.csv";

/// `html` as the body of a page with the given sections.
inline std::string page_with_sections(std::initializer_list<std::string_view> sections) {
  std::string page = "<!DOCTYPE html><html><head><title>News</title></head><body>";
  for (std::string_view section : sections)
    page.append("<section>").append(section).append("</section>");
  return page.append("</body></html>");
}

/// The whole text of `path`, or nothing when it does not exist.
inline std::optional<std::string> file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

class NewsTest : public testing::Test {
 protected:
  void SetUp() override {
    client.set_service_endpoint(service.endpoint());
    previous_directory_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "kelo-news-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    fs::current_path(directory_);
  }

  void TearDown() override {
    fs::current_path(previous_directory_);
    fs::remove_all(directory_);
  }

  /// Every following request is answered with `html`.
  void serve(std::string html) { service.reply_with(fxtest::CannedReply{200, std::move(html)}); }

  /// The names in the working directory.
  std::vector<std::string> directory_listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  fxtest::ServiceStandIn service;
  kelo::ForexFactory client{"news-test-key"};

 private:
  fs::path previous_directory_;
  fs::path directory_;
};

}  // namespace newstest
