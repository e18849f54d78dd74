#pragma once

// A fresh temporary directory that is the working directory while the fixture lives.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "../support/temporary_folder.hpp"

namespace kelotest {

class InTemporaryDirectory : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    folder_.emplace("kelo-test");
    directory_ = folder_->path();
    std::filesystem::current_path(directory_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    // A test may have taken away the folder's write permission; give it back to remove it.
    std::error_code ignored;
    std::filesystem::permissions(directory_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    folder_.reset();
  }

  // The bytes of `name` in the working directory.
  static std::string read_file(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static void write_file(const std::filesystem::path& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // The names of the entries of the working directory, sorted.
  static std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path directory_;

 private:
  std::filesystem::path previous_;
  std::optional<fxtest::TemporaryFolder> folder_;
};

}  // namespace kelotest
