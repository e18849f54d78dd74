// On a terminal: the table is the default and has colour, unless NO_COLOR is set.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "fxdemo/pages.hpp"
#include "fxdesk_run.hpp"
#include "service_stand_in.hpp"

namespace cli_test {
namespace {

struct TerminalRun {
  std::string text;  // everything the program wrote to the terminal (both streams)
  // The raw status from waitpid, to be read with WIFEXITED and WEXITSTATUS, not the exit code
  // itself.
  int wait_status = 0;
};

// Runs fxdesk with a pseudo-terminal as its standard input, output and error.
TerminalRun run_on_terminal(const std::vector<std::string>& arguments, bool no_colour,
                            const char* api_key = nullptr) {
  int terminal = -1;
  // In the parent `terminal` becomes the controlling side; the child gets the other side as its
  // three standard streams and sees a terminal there.
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    // The child inherits the environment of the test process. Both variables are set or removed
    // explicitly, so a key or NO_COLOR in the caller's shell cannot change the outcome.
    if (api_key != nullptr)
      ::setenv("FXDESK_API_KEY", api_key, 1);
    else
      ::unsetenv("FXDESK_API_KEY");
    if (no_colour)
      ::setenv("NO_COLOR", "1", 1);
    else
      ::unsetenv("NO_COLOR");
    // execv wants pointers to non-const characters but does not write through them, so the casts
    // are harmless. The strings belong to `arguments`, which is alive until the program is
    // replaced.
    std::vector<char*> argv{const_cast<char*>(FXDESK_TEST_PROGRAM)};
    for (const auto& word : arguments)
      argv.push_back(const_cast<char*>(word.c_str()));
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    ::execv(FXDESK_TEST_PROGRAM, argv.data());
    // Reached only if execv failed. _Exit leaves without running the exit handlers or flushing the
    // buffers copied from the test process.
    std::_Exit(127);
  }
  TerminalRun run;
  if (pid < 0)
    return run;
  char chunk[4096];
  // The output is read to its end before waitpid. A terminal buffers a limited amount, so a
  // program with more to say would block, and waiting for it first would never end.
  for (;;) {
    const ssize_t count = ::read(terminal, chunk, sizeof chunk);
    if (count > 0)
      run.text.append(chunk, static_cast<std::size_t>(count));
    else if (count < 0 && errno == EINTR)
      continue;
    else
      break;  // EIO once the program has closed its side
  }
  ::close(terminal);
  ::waitpid(pid, &run.wait_status, 0);
  return run;
}

TEST(Terminal, TableIsTheDefaultWithColourUnlessNoColorIsSet) {
  const auto coloured = run_on_terminal({"news"}, false);
  ASSERT_TRUE(WIFEXITED(coloured.wait_status) && WEXITSTATUS(coloured.wait_status) == 0)
      << coloured.text;
  // The escape sequence switches to bold right before the first heading, which shows both the
  // table and the styling.
  EXPECT_NE(coloured.text.find("\x1b[1mTitle"), std::string::npos) << coloured.text.substr(0, 300);
  EXPECT_EQ(coloured.text.find("title,link"), std::string::npos);
  EXPECT_EQ(coloured.text.find("Fetching"), std::string::npos) << "progress for a quick fetch";

  const auto plain = run_on_terminal({"news"}, true);
  ASSERT_TRUE(WIFEXITED(plain.wait_status) && WEXITSTATUS(plain.wait_status) == 0) << plain.text;
  EXPECT_NE(plain.text.find("Title"), std::string::npos);
  // No escape sequence of this kind may be left, not merely no bold heading.
  EXPECT_EQ(plain.text.find("\x1b["), std::string::npos) << plain.text.substr(0, 300);
}

TEST(Terminal, FetchLongerThanASecondShowsProgressOnStandardError) {
  using namespace std::chrono_literals;
  fxtest::ServiceStandIn service;
  // The reply is held back for 1.5 seconds, enough to pass the one second after which progress
  // appears.
  service.reply_with(fxtest::CannedReply{200, fxdemo::news_page(3), "text/html", 1500ms});
  const auto run =
      run_on_terminal({"--service", service.endpoint(), "--format", "csv", "news"}, false, "a-key");
  ASSERT_TRUE(WIFEXITED(run.wait_status) && WEXITSTATUS(run.wait_status) == 0) << run.text;
  // The match ends at `1.` because the digits after the point depend on timing.
  EXPECT_NE(run.text.find("Fetching the news ... 1."), std::string::npos) << run.text;
  // A carriage return followed by the sequence that erases to the end of the line: this wipes the
  // progress text before the result is printed on the same terminal.
  EXPECT_NE(run.text.find("\r\x1b[K"), std::string::npos) << "progress line not wiped";
  EXPECT_NE(run.text.find("title,link"), std::string::npos) << run.text;
}

}  // namespace
}  // namespace cli_test
