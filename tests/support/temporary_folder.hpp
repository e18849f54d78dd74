#pragma once

/// @file
/// @brief `TemporaryFolder`: a fresh folder for a test or a benchmark, removed with the object.
/// Header only, so that tests and benchmarks include it without linking anything.

#include <cstdlib>  // mkdtemp
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace fxtest {

/// @brief A fresh folder under the system's temporary folder, its name starting with `prefix`;
/// it and everything in it are removed with the object.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(std::string_view prefix = "fxdesk") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace fxtest
