// Usage errors, help and version: nothing is fetched, and the exit code says what happened.

#include <gtest/gtest.h>

#include "fxdesk_run.hpp"

namespace cli_test {
namespace {

struct UsageCase {
  std::vector<std::string> arguments;
  std::string message;  // a part of the one-line message
};

TEST(CommandLine, UsageErrorsExitWithTwoAMessageAndTheUsageLine) {
  const std::vector<UsageCase> cases{
      {{}, "subcommand"},
      {{"calendar"}, "subcommand"},
      {{"--format", "xml", "news"}, "--format"},
      {{"calendar", "week", "--next", "--of", "2026-03-04"}, "excludes"},
      {{"calendar", "week", "--of", "2026-02-30"}, "YYYY-MM-DD"},
      {{"calendar", "month", "--of", "2026-13"}, "YYYY-MM"},
      {{"calendar", "range", "2026-03-05", "2026-03-01"}, "ends before it starts"},
      {{"calendar", "range", "2025-01-01", "2026-06-01"}, "at most 366 days"},
      {{"calendar", "--tz", "Mars/Olympus_Mons", "today"}, "unknown time zone"},
      {{"calendar", "--impact", "huge", "today"}, "--impact"},
      {{"calendar", "--currency", "US$", "today"}, "three-letter"},
      {{"calendar", "--source", "fxstreet", "--impact", "high", "week"}, "no impact levels"},
      {{"news-item"}, "url"},
      {{"news", "--key", "hunter2-typed-by-mistake"}, "unexpected argument --key"},
  };
  for (const auto& [arguments, message] : cases) {
    std::string shown;
    for (const auto& word : arguments)
      shown += word + " ";
    SCOPED_TRACE(shown);
    const auto result = run_fxdesk(arguments);
    EXPECT_TRUE(result.exited_with(2)) << result.describe();
    EXPECT_TRUE(result.out.empty()) << result.out;
    const auto lines = lines_of(result.err);
    ASSERT_EQ(lines.size(), 2U) << result.err;
    EXPECT_TRUE(lines[0].starts_with("fxdesk: ")) << lines[0];
    EXPECT_NE(lines[0].find(message), std::string::npos) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("Usage: fxdesk")) << lines[1];
    EXPECT_EQ(result.err.find("hunter2"), std::string::npos);
  }
}

TEST(CommandLine, EveryCommandHasHelpWithAnExample) {
  const std::vector<std::vector<std::string>> commands{
      {},
      {"calendar"},
      {"calendar", "today"},
      {"calendar", "tomorrow"},
      {"calendar", "yesterday"},
      {"calendar", "week"},
      {"calendar", "month"},
      {"calendar", "range"},
      {"news"},
      {"news-item"},
      {"history"},
      {"compare"},
      {"compare", "week"},
  };
  for (auto arguments : commands) {
    arguments.push_back("--help");
    SCOPED_TRACE(arguments.size() > 1 ? arguments[arguments.size() - 2] : "fxdesk");
    const auto result = run_fxdesk(arguments);
    EXPECT_TRUE(result.exited_with(0)) << result.describe();
    EXPECT_NE(result.out.find("Usage: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Example:\n  fxdesk "), std::string::npos) << result.out;
    EXPECT_TRUE(result.err.empty()) << result.err;
  }
}

TEST(CommandLine, VersionIsOneLineOnStandardOutput) {
  const auto result = run_fxdesk({"--version"});
  EXPECT_TRUE(result.exited_with(0)) << result.describe();
  const auto lines = lines_of(result.out);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_TRUE(lines[0].starts_with("fxdesk ")) << lines[0];
}

}  // namespace
}  // namespace cli_test
