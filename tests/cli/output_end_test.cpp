// Where the results cannot go: a reader that stops early ends the program by SIGPIPE at once,
// as every filter ends, and a closed standard output is refused before anything is fetched.

#include <gtest/gtest.h>

#include <csignal>

#include "fxdesk_run.hpp"

namespace cli_test {
namespace {

const std::map<std::string, std::string> environment{
    {"FXDESK_API_KEY", ""}, {"XDG_CONFIG_HOME", "/nonexistent/fxdesk-test-config"}};

TEST(OutputEnd, AReaderThatStopsEndsTheProgramBySigpipeQuietly) {
  // A year of events as JSON is far more than a pipe holds, so the writer meets the closed end.
  const std::string script =
      "\"$0\" --format json calendar range 2026-01-01 2026-12-31 | head -c 1 >/dev/null; "
      "exit \"${PIPESTATUS[0]}\"";
  const auto result =
      launcher_test::run_child("/bin/bash", launcher_test::ChildStderr::piped, environment,
                               std::chrono::seconds(60), {"-c", script, FXDESK_TEST_PROGRAM});
  EXPECT_TRUE(result.exited_with(128 + SIGPIPE)) << result.describe();
  EXPECT_EQ(result.err.find("Broken pipe"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("cannot write"), std::string::npos) << result.err;
}

TEST(OutputEnd, AClosedStandardOutputIsAClearErrorAtOnce) {
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{"calendar", "today"}, {"--version"}}) {
    SCOPED_TRACE(arguments.front());
    // The limit is far below the 30 s a fetch may wait: the program must not get that far.
    const auto result =
        launcher_test::run_child(FXDESK_TEST_PROGRAM, launcher_test::ChildStderr::piped,
                                 environment, std::chrono::seconds(20), arguments, {1});
    EXPECT_FALSE(result.timed_out);
    EXPECT_TRUE(result.exited_with(1)) << result.describe();
    EXPECT_EQ(lines_of(result.err),
              std::vector<std::string>{
                  "fxdesk: standard output is closed: there is nowhere to write the results"});
  }
}

}  // namespace
}  // namespace cli_test
