// Refused command lines, help and version: nothing is fetched, the exit code says what happened,
// and a refusal is one line that never repeats a long value whole.

#include <gtest/gtest.h>

#include "fxdesk_run.hpp"

namespace cli_test {
namespace {

const std::string key = "k3y-typed-in-the-wrong-place-0123456789";

struct UsageCase {
  std::vector<std::string> arguments;
  std::string message;  // a part of the one-line message
};

std::string shown(const std::vector<std::string>& arguments) {
  std::string text;
  for (const auto& word : arguments)
    text += word.substr(0, 40) + " ";
  return text;
}

TEST(CommandLine, RefusalsAreOneLineWithExitTwoAndNoValueRepeatedWhole) {
  const std::string huge(120 * 1024, 'x');  // near the longest argument Linux passes
  const std::vector<UsageCase> cases{
      {{}, "a subcommand is needed: calendar, compare"},
      {{"calendar"}, "calendar: a subcommand is needed: today, tomorrow"},
      {{"calender", "today"}, "unknown command \"calender\""},
      {{"calender", "today"}, "did you mean calendar?"},
      {{"calendar", "--tz", "UTC", "todya"}, "did you mean today?"},
      {{"--format", "xml", "news"},
       "--format: \"xml\" is not table, csv, json, jsonl, ics or xlsx"},
      {{"--format", key, "news"}, "--format: \"k3y-typed-in...\""},
      {{"news-item", "x", huge}, "unexpected argument \"xxxxxxxxxxxx...\""},
      {{"--format", huge, "news"}, "\"xxxxxxxxxxxx...\""},
      {{"calendar", "week", "--next", "--of", "2026-03-04"}, "excludes"},
      {{"calendar", "week", "--of", "2026-02-30"}, "is not a day written YYYY-MM-DD"},
      {{"calendar", "month", "--of", "2026-13"}, "is not a month written YYYY-MM"},
      {{"calendar", "range", "2026-03-05", "2026-03-01"}, "ends before it starts"},
      {{"calendar", "range", "2025-01-01", "2026-06-01"}, "at most 366 days"},
      {{"calendar", "--tz", "Mars/Olympus_Mons", "today"}, "unknown time zone"},
      {{"calendar", "--tz", "", "today"}, "the zone name is empty"},
      {{"calendar", "--impact", "huge", "today"}, "--impact"},
      {{"calendar", "--currency", "US$", "today"}, "unknown currency code \"US$\""},
      {{"calendar", "--currency", "XYZ", "today"}, "(known: AUD, CAD, CHF"},
      {{"calendar", "--source", "fxstreet", "--impact", "high", "week"}, "no impact levels"},
      {{"history", "", "--currency", "USD"}, "the event's name is empty"},
      {{"history", "CPI m/m", "--currency", "USD,EUR"}, "unknown currency code"},
      {{"news-item"}, "url"},
      {{"news", "--key", "hunter2-typed-by-mistake"}, "unexpected argument --key"},
      {{"news", "\x1b]0;title\x07"}, "unexpected argument \"?]0;title?\""},
      {{"--limit", "0", "news"}, "--limit"},
      {{"--since", "yesterday", "news"}, "neither a day YYYY-MM-DD nor an instant"},
      {{"--fields", "title,colour", "news"}, "--fields: no field \"colour\""},
      {{"--sort", "link:sideways", "news"}, "asc or desc"},
      {{"--since", "2026-03-01", "news"}, "--since: no field \"date\""},
  };
  for (const auto& [arguments, message] : cases) {
    SCOPED_TRACE(shown(arguments));
    const auto result = run_fxdesk(arguments);
    EXPECT_TRUE(result.exited_with(2)) << result.describe();
    EXPECT_TRUE(result.out.empty()) << result.out;
    const auto lines = lines_of(result.err);
    ASSERT_EQ(lines.size(), 1U) << result.err.substr(0, 2000);
    EXPECT_TRUE(lines[0].starts_with("fxdesk: ")) << lines[0];
    EXPECT_NE(lines[0].find(message), std::string::npos) << lines[0];
    EXPECT_LT(lines[0].size(), 400U);
    EXPECT_EQ(result.err.find("hunter2"), std::string::npos);
    EXPECT_EQ(result.err.find(key), std::string::npos);
    EXPECT_EQ(result.err.find('\x1b'), std::string::npos);
  }
}

TEST(CommandLine, UnderJsonErrorsAreOneJsonObjectOnStandardError) {
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"--format", "json", "calendar", "--tz", "Nowhere/Else", "today"},
           {"--format=jsonl", "calender", "today"}}) {
    SCOPED_TRACE(shown(arguments));
    const auto result = run_fxdesk(arguments);
    EXPECT_TRUE(result.exited_with(2)) << result.describe();
    EXPECT_TRUE(result.out.empty()) << result.out;
    const auto lines = lines_of(result.err);
    ASSERT_EQ(lines.size(), 1U) << result.err;
    const auto error = parsed_json(lines[0]);
    EXPECT_TRUE(error["error"].is_string()) << lines[0];
    EXPECT_EQ(error["exit_code"], 2) << lines[0];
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
      {"config"},
      {"config", "show"},
  };
  for (auto arguments : commands) {
    arguments.emplace_back("--help");
    SCOPED_TRACE(arguments.size() > 1 ? arguments[arguments.size() - 2] : "fxdesk");
    const auto result = run_fxdesk(arguments);
    EXPECT_TRUE(result.exited_with(0)) << result.describe();
    EXPECT_NE(result.out.find("Usage: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Example:\n  fxdesk "), std::string::npos) << result.out;
    EXPECT_TRUE(result.err.empty()) << result.err;
  }
}

TEST(CommandLine, HelpSaysAKeyNeedsTheServiceAddress) {
  const auto result = run_fxdesk({"--help"});
  EXPECT_NE(result.out.find("service's address is needed too: --service URL"), std::string::npos)
      << result.out;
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
