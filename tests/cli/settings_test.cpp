// The settings file: its values are the defaults, options override them, `config show` tells
// what is in effect without any secret, and a file that cannot be used is refused in one line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fxdesk_run.hpp"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

// A fixed day keeps the requested week the same whenever the tests run.
const std::vector<std::string> march_week{"calendar", "week", "--of", "2026-03-04"};

// A temporary settings folder and the environment that points the program to it. Tests pass
// `environment` to run_fxdesk and keep this object alive during the run, because the folder goes
// away with it.
struct SettingsFolder {
  TempFolder folder;
  // Its initialiser reads `folder.path`, so `folder` has to stay declared above it: members are
  // initialised in the order of their declaration.
  std::map<std::string, std::string> environment{{"XDG_CONFIG_HOME", folder.path.string()}};

  explicit SettingsFolder(const std::string& text) {
    fs::create_directories(folder.path / "fxdesk");
    // The text is written as it stands, so line numbers in the program's messages count from its
    // first character. The unnamed stream is closed when the statement ends, before any run reads
    // the file.
    std::ofstream(folder.path / "fxdesk" / "config.toml") << text;
  }
};

// Joins two argument lists. `front` is taken by value because it is extended and returned, which
// leaves a shared list such as `march_week` unchanged.
std::vector<std::string> with(std::vector<std::string> front,
                              const std::vector<std::string>& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

TEST(Settings, TheFileGivesDefaultsAndOptionsOverrideThem) {
  const SettingsFolder settings(
      "zone = \"Asia/Tokyo\"\ncurrencies = [\"usd\"]\nimpact = \"medium\"\nformat = \"json\"\n");

  const auto from_file = run_fxdesk(march_week, settings.environment);
  ASSERT_TRUE(from_file.exited_with(0)) << from_file.describe();
  const auto events = parsed_json(from_file.out);
  // Fatal, since the loop below would pass without checking anything if there were no events.
  ASSERT_FALSE(events.empty());
  for (const auto& event : events) {
    EXPECT_EQ(event["zone"], "Asia/Tokyo");
    // The file says `usd` in small letters; the events carry the code in capitals.
    EXPECT_EQ(event["currency"], "USD");
    // The impact setting is a lowest level, not an exact match: `medium` lets `high` through too.
    EXPECT_TRUE(event["impact"] == "medium" || event["impact"] == "high") << event["impact"];
  }

  // The nested calls give `--format jsonl calendar week --of 2026-03-04 --tz UTC --currency
  // EUR,GBP`, with options on both sides of the command.
  const auto overridden = run_fxdesk(
      with({"--format", "jsonl"}, with(march_week, {"--tz", "UTC", "--currency", "EUR,GBP"})),
      settings.environment);
  ASSERT_TRUE(overridden.exited_with(0)) << overridden.describe();
  const auto lines = lines_of(overridden.out);
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) {
    // With JSON lines each line is a document of its own, so it is parsed alone.
    const auto event = parsed_json(line);
    EXPECT_EQ(event["zone"], "UTC");
    // The option replaces the list from the file and does not add to it: a USD event would fail
    // here.
    EXPECT_TRUE(event["currency"] == "EUR" || event["currency"] == "GBP") << line;
  }
}

TEST(Settings, ConfigShowTellsWhereEachSettingComesFromAndNoSecret) {
  const std::string key = "secret-k3y-never-shown";
  const SettingsFolder settings(
      "service = \"https://scraper.example.net/api/scraper/get/\"\nsource = \"fxstreet\"\n");
  // A copy, because `settings` is const and this run needs the key as well.
  auto environment = settings.environment;
  environment["FXDESK_API_KEY"] = key;

  const auto result = run_fxdesk(
      {"--format", "json", "config", "show", "--service", "http://127.0.0.1:9/api/scraper/get/"},
      environment);
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  EXPECT_EQ(result.out.find(key), std::string::npos);
  EXPECT_EQ(result.err.find(key), std::string::npos);
  // Keyed by the setting's name, so the checks do not depend on the order of the rows. The value
  // stays JSON, which keeps null apart from an empty text.
  std::map<std::string, std::pair<nlohmann::ordered_json, std::string>> shown;
  for (const auto& row : parsed_json(result.out))
    shown[row["setting"]] = {row["value"], row["origin"]};
  EXPECT_EQ(shown["settings_file"].first,
            (settings.folder.path / "fxdesk" / "config.toml").string());
  // Both the file and the command line give a service; the option wins, and the origin has to say
  // so.
  EXPECT_EQ(shown["service"].first, "http://127.0.0.1:9/api/scraper/get/");
  EXPECT_EQ(shown["service"].second, "option --service");
  EXPECT_EQ(shown["source"].first, "fxstreet");
  EXPECT_EQ(shown["source"].second, "settings file");
  // The row says that a key is set and names the variable it came from, never the key itself.
  EXPECT_EQ(shown["api_key"].first, "set (not shown)");
  EXPECT_EQ(shown["api_key"].second, "FXDESK_API_KEY");
  EXPECT_EQ(shown["format"].first, "json");
  EXPECT_EQ(shown["impact"].first, nullptr);  // none chosen: empty, not a made-up level
}

TEST(Settings, AFileThatCannotBeUsedIsRefusedInOneLineWithoutItsValues) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases{
      {"api_key = \"secret-value-in-the-wrong-file\"\n", "unknown setting \"api_key\""},
      {"zone = \"Nowhere/Else\"\n", "zone: unknown time zone"},
      {"currencies = \"USD\"\n", "line 1: currencies takes a list"},
      {"\n\ncurrencies = [\"USD\", \"XYZ\"]\n", "line 3: unknown currency \"XYZ\""},
      {"format = \"xml\"\n", "format: \"xml\" is not table, csv, json or jsonl"},
      {"zone = \"UTC\"\nzone = \"UTC\"\n", "line 2: not valid TOML"},
      {"impact = \"secret-value-in-the-wrong-file\"\n", "impact \"secret-value...\""},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    // A new folder for each case, so no text is left over from the one before.
    const SettingsFolder settings(text);
    const auto result = run_fxdesk({"news"}, settings.environment);
    EXPECT_TRUE(result.exited_with(2)) << result.describe();
    EXPECT_TRUE(result.out.empty()) << result.out;
    const auto lines = lines_of(result.err);
    // Fatal, as the checks below read the first line.
    ASSERT_EQ(lines.size(), 1U) << result.err;
    EXPECT_NE(lines[0].find("config.toml"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(message), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("secret-value-in-the-wrong-file"), std::string::npos) << lines[0];

    // The broken file is still in place for this run, so asking for help must not depend on usable
    // settings.
    const auto help = run_fxdesk({"--help"}, settings.environment);  // help still helps
    EXPECT_TRUE(help.exited_with(0)) << help.describe();
  }
}

}  // namespace
}  // namespace cli_test
