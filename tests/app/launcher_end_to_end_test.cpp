// The real launcher starting the real window module beside it in the build tree, with the
// diagnostic stream closed (as when started without a console), the window draws its areas
// into PNG files on the offscreen platform and closes. When the bundled font cannot be read
// at load time, the module writes the font-fallback block, which the launcher cuts from the
// start-up warnings it hands over.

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
  launcher_test::ChildResult run(ChildStderr stderr_mode, const std::string& font_file) {
    return run_child(FXDESK_TEST_LAUNCHER, stderr_mode,
                     {{"QT_QPA_PLATFORM", "offscreen"},
                      {"FXDESK_SCREENSHOT", (folder_.path() / "shots").string()},
                      {"FXDESK_FONT_FILE", font_file}},
                     std::chrono::seconds(120));
  }

  std::string missing_font() const { return (folder_.path() / "no-such-font.ttf").string(); }

  app_test::TemporaryFolder folder_;
};

TEST_F(LauncherWithWindow, WithStderrClosedTheWindowRunsAndTheFontBlockIsCut) {
  const auto result = run(ChildStderr::closed, missing_font());
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  for (const char* file :
       {"fxdesk-forex-factory-calendar.png", "fxdesk-fx-street-calendar.png",
        "fxdesk-forex-factory-news.png", "fxdesk-forex-factory-calendar-dark.png"}) {
    SCOPED_TRACE(file);
    const fs::path path = folder_.path() / "shots" / file;
    EXPECT_THAT(result.out, HasSubstr("Screenshot written to " + path.string() + "\n"));
    ASSERT_TRUE(fs::exists(path));
    EXPECT_GT(fs::file_size(path), 10'000u);
  }
  // The block was the only thing written while loading: nothing reaches the window.
  EXPECT_THAT(result.out, Not(HasSubstr("Start-up warning")));
}

TEST_F(LauncherWithWindow, WithStderrOpenTheFontBlockIsWrittenAsTheLauncherKnowsIt) {
  const auto result = run(ChildStderr::piped, missing_font());
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  const std::string block_start = std::string(fxdesk::start_markers[0]) + " the bundled font ";
  const auto start = result.err.find(block_start);
  ASSERT_NE(start, std::string::npos) << result.err;
  EXPECT_THAT(result.err.substr(start), HasSubstr(missing_font()));
  EXPECT_THAT(result.err.substr(start), HasSubstr(std::string(fxdesk::end_marker) + "\n"));
  EXPECT_THAT(result.out, Not(HasSubstr("Start-up warning")));
}

TEST_F(LauncherWithWindow, WithTheBundledFontReadableNothingIsWrittenWhileLoading) {
  const auto result = run(ChildStderr::piped, "");
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  EXPECT_THAT(result.err, Not(HasSubstr(std::string(fxdesk::end_marker))));
  EXPECT_THAT(result.out, HasSubstr("fxdesk-forex-factory-news.png"));
}

}  // namespace
