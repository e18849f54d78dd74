/*
 * Runs a reader script in a child process and returns its standard output; a failed exit is
 * recorded without stopping the function, so the caller still receives that output.
 */
#include <gtest/gtest.h>

#include "child_process.hpp"
#include "export_fixture.hpp"

namespace export_test {

std::string run_python_reader(const std::string& script, const std::filesystem::path& file) {
  const launcher_test::ChildResult result = launcher_test::run_child(
      FXDESK_TEST_PYTHON, launcher_test::ChildStderr::piped, {}, std::chrono::seconds(60),
      {std::string(FXDESK_EXPORT_TEST_DIR) + "/" + script, file.string()});
  EXPECT_TRUE(result.exited_with(0)) << script << ": " << result.describe() << result.err;
  return result.out;
}

}  // namespace export_test
