// The real launcher, run as a child process from a folder of its own with a test window module
// installed as app.so beside it (or in the install's library folder).

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app_loader.hpp"
#include "child_process.hpp"
#include "filter_cases.hpp"

namespace {

namespace fs = std::filesystem;
using launcher_test::ChildStderr;
using launcher_test::run_child;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The build passes these paths in as macros, so the tests run the real launcher with modules built
// for them.
const fs::path launcher_program = FXDESK_TEST_LAUNCHER;
const fs::path recording_app = FXDESK_TEST_RECORDING_APP;
const fs::path unloadable_app = FXDESK_TEST_UNLOADABLE_APP;
const fs::path entryless_app = FXDESK_TEST_ENTRYLESS_APP;
const fs::path load_probe = FXDESK_TEST_LOAD_PROBE;

// What the recording module's `app_main` prints.
std::string main_received(const std::string& warnings, bool stderr_closed = true) {
  return std::string("fd2=") + (stderr_closed ? "closed" : "open") + "\nwarnings=" + warnings;
}

// Each test gets a new folder with its own copy of the launcher, because the launcher looks for
// app.so beside itself. Without an installed module the folder holds none, which some tests rely
// on.
class LauncherRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string and
    // holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "fxdesk-launcher-XXXXXX").native();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    bin_ = root_ / "bin";
    fs::create_directories(bin_);
    fs::copy_file(launcher_program, bin_ / "launcher");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Puts `module` where the launcher looks first: beside it.
  void install_beside(const fs::path& module) { fs::copy_file(module, bin_ / "app.so"); }

  fs::path launcher() const { return bin_ / "launcher"; }

  fs::path root_;
  fs::path bin_;
};

TEST_F(LauncherRun, WithStderrClosedMainReceivesTheFilteredCapture) {
  install_beside(recording_app);
  for (const auto& test : launcher_test::filter_cases()) {
    SCOPED_TRACE(test.name);
    // The module writes the variable's text to descriptor 2 while it is being loaded. run_child
    // treats an empty value as unset, so the "empty" case runs without the variable.
    const auto result =
        run_child(launcher(), ChildStderr::closed, {{"FXDESK_TEST_LOAD_TEXT", test.captured}});
    ASSERT_TRUE(result.exited_with(0)) << result.describe();
    EXPECT_EQ(result.out, main_received(test.expected));
  }
}

TEST_F(LauncherRun, WithStderrClosedAndNothingWrittenMainReceivesEmptyText) {
  install_beside(recording_app);
  const auto result = run_child(launcher(), ChildStderr::closed);
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  EXPECT_EQ(result.out, main_received(""));
}

TEST_F(LauncherRun, WithStderrOpenTheLoadWritesThroughAndMainReceivesEmptyText) {
  install_beside(recording_app);
  // This text holds a complete warning block, which the filter would remove. It has to arrive
  // unchanged on standard error, since nothing is captured while descriptor 2 is open.
  const std::string written =
      " before\n" + launcher_test::widgets + launcher_test::body + launcher_test::end + "\n";
  const auto result =
      run_child(launcher(), ChildStderr::piped, {{"FXDESK_TEST_LOAD_TEXT", written}});
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  EXPECT_EQ(result.err, written);
  EXPECT_EQ(result.out, main_received("", false));
}

// A pipe would fill up after 64 KiB and stall the load for good.
TEST_F(LauncherRun, LargeWriteWhileLoadingDoesNotBlock) {
  install_beside(recording_app);
  // 1 << 20 is 1048576 bytes, sixteen times what a 64 KiB pipe holds.
  constexpr std::size_t filler = 1 << 20;
  // The shorter limit turns a stalled load into a timed-out result. The block after the filler is
  // cut, so main gets the filler, one line break and "last".
  const auto result =
      run_child(launcher(), ChildStderr::closed,
                {{"FXDESK_TEST_LOAD_FILLER", std::to_string(filler)},
                 {"FXDESK_TEST_LOAD_TEXT", "\n" + launcher_test::windows + launcher_test::body +
                                               launcher_test::end + "\nlast"}},
                std::chrono::seconds(30));
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  EXPECT_EQ(result.out, main_received(std::string(filler, 'x') + "\nlast"));
}

TEST_F(LauncherRun, FailingLoadEndsTheProcessWithTheLoadErrorWithoutCallingMain) {
  install_beside(unloadable_app);
  // Both modes must end in the same abort, but the message can be read only when descriptor 2 is a
  // pipe.
  for (const auto mode : {ChildStderr::closed, ChildStderr::piped}) {
    const auto result = run_child(launcher(), mode);
    EXPECT_TRUE(result.killed_by(SIGABRT)) << result.describe();
    EXPECT_THAT(result.out, IsEmpty());
    if (mode == ChildStderr::piped) {
      EXPECT_THAT(result.err, HasSubstr("cannot load the window module: "));
      // The message has to carry the dynamic loader's own reason, here the name of the undefined
      // function.
      EXPECT_THAT(result.err, HasSubstr("fxdesk_test_function_nobody_defines"));
    }
  }
}

TEST_F(LauncherRun, ModuleWithoutEntryEndsTheProcess) {
  // This module can be loaded, so the failure comes from the later search for app_main.
  install_beside(entryless_app);
  const auto result = run_child(launcher(), ChildStderr::piped);
  EXPECT_TRUE(result.killed_by(SIGABRT)) << result.describe();
  EXPECT_THAT(result.err, HasSubstr("has no entry app_main"));
}

TEST_F(LauncherRun, MissingModuleEndsTheProcessNamingWhereItLooked) {
  // No module was installed, so the search comes up empty and the message must name the path
  // beside the launcher.
  const auto result = run_child(launcher(), ChildStderr::piped);
  EXPECT_TRUE(result.killed_by(SIGABRT)) << result.describe();
  EXPECT_THAT(result.err, HasSubstr("cannot find the window module"));
  EXPECT_THAT(result.err, HasSubstr((bin_ / "app.so").native()));
}

TEST_F(LauncherRun, FindsTheModuleInTheInstallLibraryFolder) {
  // The launcher's own list of places gives the path, so the test follows it if the install layout
  // changes. Entry 1 is the library folder; the check below makes sure it is not simply the
  // launcher's folder.
  const fs::path installed = launcher::app_module_candidates(bin_).at(1);
  EXPECT_NE(installed.parent_path(), bin_);
  fs::create_directories(installed.parent_path());
  fs::copy_file(recording_app, installed);
  auto result = run_child(launcher(), ChildStderr::closed);
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  EXPECT_EQ(result.out, main_received(""));

  // A module beside the launcher comes first.
  fs::remove(installed);
  // The library folder now holds a module that cannot be loaded and the good one stands beside the
  // launcher. A clean exit proves which was taken, as the other would abort.
  fs::copy_file(unloadable_app, installed);
  install_beside(recording_app);
  result = run_child(launcher(), ChildStderr::closed);
  EXPECT_TRUE(result.exited_with(0)) << result.describe();
}

TEST_F(LauncherRun, IgnoresLibrarySearchPaths) {
  const fs::path elsewhere = root_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::copy_file(recording_app, elsewhere / "app.so");
  // The folder on the search path holds a module that would load and print its lines. The abort
  // and the empty output show that it was not picked up.
  const auto result =
      run_child(launcher(), ChildStderr::piped, {{"LD_LIBRARY_PATH", elsewhere.native()}});
  EXPECT_TRUE(result.killed_by(SIGABRT)) << result.describe();
  EXPECT_THAT(result.out, IsEmpty());
}

// Started with a standard descriptor closed, the launcher and the window keep the numbers taken,
// so that a file the window writes receives only what it is given, never a message line.
TEST_F(LauncherRun, AFileTheWindowWritesNeverTakesAStandardDescriptor) {
  install_beside(recording_app);
  const fs::path file = root_ / "written.txt";
  // A newly opened file gets the lowest free number. If a closed 0, 1 or 2 were left free, the
  // window's file could take it and receive messages meant for that descriptor.
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    SCOPED_TRACE(descriptor);
    fs::remove(file);
    // Descriptor 2 is closed through the mode, 0 and 1 through the list, because run_child accepts
    // only those two there.
    const auto result = run_child(
        launcher(), descriptor == STDERR_FILENO ? ChildStderr::closed : ChildStderr::piped,
        {{"FXDESK_TEST_WRITE_FILE", file.native()}}, std::chrono::seconds(60), {},
        descriptor == STDERR_FILENO ? std::vector<int>{} : std::vector<int>{descriptor});
    ASSERT_TRUE(result.exited_with(0)) << result.describe();
    std::ifstream written(file);
    const std::string content((std::istreambuf_iterator<char>(written)),
                              std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "file content\n");
    // With standard output closed the child has nowhere to print the message, so it is looked for
    // only in the other two runs.
    if (descriptor != STDOUT_FILENO) {
      EXPECT_THAT(result.out, HasSubstr("Error fetching HTML content: 403"));
    }
  }
}

// fcntl also fails for other reasons; EBADF is what tells that the descriptor is not open.
bool stderr_closed() {
  return ::fcntl(STDERR_FILENO, F_GETFD) == -1 && errno == EBADF;
}

// The failing load's own process ends before anyone can look at its descriptors; the probe
// loads the same way and looks when the uncaught error ends it.
TEST(LoadAppFrom, FailingLoadLeavesStderrClosedAgain) {
  // The module's path is the probe's argument. Only exit code 3 passes: exited_with also rejects
  // an end by a signal or by the time limit.
  const auto result =
      run_child(load_probe, ChildStderr::piped, {}, std::chrono::seconds(60), {unloadable_app});
  EXPECT_TRUE(result.exited_with(3)) << result.describe();
}

TEST(LoadAppFrom, SuccessfulLoadLeavesStderrClosedAgain) {
  // EXPECT_EXIT runs the block in a child process, so changing the environment and closing
  // descriptor 2 do not touch the test program. Both must happen before the load, as the module
  // writes while loading. Code 3 means the text was captured and descriptor 2 is closed again, 4
  // that one of these failed. The empty pattern accepts whatever standard error holds.
  EXPECT_EXIT(
      {
        ::setenv("FXDESK_TEST_LOAD_TEXT", "loading", 1);
        ::close(STDERR_FILENO);
        const auto loaded = launcher::load_app_from(recording_app);
        ::_exit(stderr_closed() && loaded.startup_warnings == "loading" ? 3 : 4);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
