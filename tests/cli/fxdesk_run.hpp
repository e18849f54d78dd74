#pragma once

// Running the real `fxdesk` program as a child process.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.hpp"

namespace cli_test {

using launcher_test::ChildResult;

/// Runs fxdesk with `arguments`, standard output and error piped, in the test's environment
/// without FXDESK_API_KEY and NO_COLOR and with no settings file, with `environment` set on top.
ChildResult run_fxdesk(const std::vector<std::string>& arguments,
                       std::map<std::string, std::string> environment = {});

/// A fresh temporary folder, removed with what it holds.
struct TempFolder {
  std::filesystem::path path;
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

/// The lines of `text`, without their line breaks.
std::vector<std::string> lines_of(const std::string& text);

/// `text` parsed as one JSON document; fails the test (and gives null) when it is not one.
nlohmann::ordered_json parsed_json(const std::string& text);

}  // namespace cli_test
