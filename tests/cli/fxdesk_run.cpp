/*
 * Runs the program under test in a controlled environment and gives tests the means to examine
 * what it leaves behind. The defaults for the child go in with try_emplace, so a variable the
 * caller has set wins over them. Captured output can then go through the line splitter or the JSON
 * parser.
 */
#include "fxdesk_run.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

namespace cli_test {

ChildResult run_fxdesk(const std::vector<std::string>& arguments,
                       std::map<std::string, std::string> environment) {
  // An empty value unsets the variable in the child.
  environment.try_emplace("FXDESK_API_KEY", "");
  environment.try_emplace("NO_COLOR", "");
  // No settings file of the machine's user: a test that wants one gives its own folder.
  environment.try_emplace("XDG_CONFIG_HOME", "/nonexistent/fxdesk-test-config");
  return launcher_test::run_child(FXDESK_TEST_PROGRAM, launcher_test::ChildStderr::piped,
                                  environment, std::chrono::seconds(60), arguments);
}

TempFolder::TempFolder() {
  // mkdtemp writes the chosen name over the X's in this string, so `path` is taken from it only
  // after success.
  std::string pattern = (std::filesystem::temp_directory_path() / "fxdesk-cli-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempFolder::~TempFolder() {
  // The error_code overload reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final line break adds no empty line: "a\n\nb\n" gives "a", "", "b", and empty text gives no
  // lines.
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

nlohmann::ordered_json parsed_json(const std::string& text) {
  // With exceptions off, bad input comes back as a discarded value, which is turned into a test
  // failure and null below.
  auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  EXPECT_FALSE(json.is_discarded()) << "not JSON: " << text.substr(0, 500);
  return json.is_discarded() ? nlohmann::ordered_json() : json;
}

}  // namespace cli_test
