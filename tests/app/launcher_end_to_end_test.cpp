// The real launcher starting the real window module beside it in the build tree, on the
// offscreen platform, with the diagnostic stream closed (as when started without a console) or
// open; after a few seconds SIGTERM asks it to end, and it ends the usual way with status 0.
// When the bundled font cannot be read at load time, the module writes the font-fallback block,
// which the launcher cuts from the start-up warnings it hands over.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "child_process.hpp"
#include "fxdesk/font_fallback.hpp"
#include "window_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using launcher_test::ChildStderr;
using launcher_test::run_child;
using ::testing::HasSubstr;
using ::testing::Not;

class LauncherWithWindow : public ::testing::Test {
 protected:
  // The launcher under `timeout`, which sends SIGTERM after `seconds_open` and exits with the
  // launcher's own status.
  launcher_test::ChildResult run(ChildStderr stderr_mode, const std::string& font_file) {
    return run_child("/usr/bin/timeout", stderr_mode,
                     {{"QT_QPA_PLATFORM", "offscreen"},
                      {"XDG_CONFIG_HOME", (folder_.path() / "config").string()},
                      {"FXDESK_FONT_FILE", font_file}},
                     std::chrono::seconds(120),
                     {"--preserve-status", "-s", "TERM", seconds_open, FXDESK_TEST_LAUNCHER});
  }

  static constexpr const char* seconds_open = "4";

  std::string missing_font() const { return (folder_.path() / "no-such-font.ttf").string(); }

  app_test::TemporaryFolder folder_;
};

TEST_F(LauncherWithWindow, WithStderrClosedTheWindowRunsAndEndsTheUsualWay) {
  const auto result = run(ChildStderr::closed, missing_font());
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  // Nothing the module wrote while loading reached standard output.
  EXPECT_THAT(result.out, Not(HasSubstr(std::string(fxdesk::end_marker))));
}

TEST_F(LauncherWithWindow, WithStderrOpenTheFontBlockIsWrittenAsTheLauncherKnowsIt) {
  const auto result = run(ChildStderr::piped, missing_font());
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  const std::string block_start = std::string(fxdesk::start_markers[0]) + " the bundled font ";
  const auto start = result.err.find(block_start);
  ASSERT_NE(start, std::string::npos) << result.err;
  EXPECT_THAT(result.err.substr(start), HasSubstr(missing_font()));
  EXPECT_THAT(result.err.substr(start), HasSubstr(std::string(fxdesk::end_marker) + "\n"));
}

TEST_F(LauncherWithWindow, WithTheBundledFontReadableNothingIsWrittenWhileLoading) {
  const auto result = run(ChildStderr::piped, "");
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  EXPECT_THAT(result.err, Not(HasSubstr(std::string(fxdesk::end_marker))));
}

}  // namespace
