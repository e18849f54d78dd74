// `fxdesk calendar --format ics|xlsx`: calendar files with the events the rows show, written to
// standard output or to --output FILE, never over a file the user did not offer.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "fxdesk_run.hpp"

namespace cli_test {
namespace {

using json = nlohmann::ordered_json;

const std::vector<std::string> usd_march_week = {
    "calendar", "week", "--of", "2026-03-04", "--tz", "Europe/London", "--currency", "USD"};

std::vector<std::string> with(std::vector<std::string> front, std::vector<std::string> rest) {
  front.insert(front.end(), rest.begin(), rest.end());
  return front;
}

std::string file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> field_values(const std::string& ics, const std::string& name) {
  std::vector<std::string> values;
  for (const std::string& line : lines_of(ics))
    if (line.starts_with(name + ":"))
      values.push_back(line.substr(name.size() + 1, line.find('\r') - name.size() - 1));
  return values;
}

TEST(CalendarFile, IcsHoldsOneStableEntryPerShownRow) {
  const auto rows = run_fxdesk(with({"--format", "json"}, usd_march_week));
  ASSERT_TRUE(rows.exited_with(0)) << rows.describe();
  const json shown = parsed_json(rows.out);
  std::size_t dated = 0;
  for (const auto& row : shown)
    dated += row["date"].is_null() ? 0 : 1;
  ASSERT_GT(dated, 0U);

  const auto first = run_fxdesk(with({"--format", "ics"}, usd_march_week));
  ASSERT_TRUE(first.exited_with(0)) << first.describe();
  EXPECT_TRUE(first.out.starts_with("BEGIN:VCALENDAR\r\n")) << first.out.substr(0, 80);
  const auto uids = field_values(first.out, "UID");
  EXPECT_EQ(uids.size(), dated);
  EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), uids.size());
  for (const std::string& summary : field_values(first.out, "SUMMARY"))
    EXPECT_TRUE(summary.starts_with("USD ")) << summary;

  const auto second = run_fxdesk(with({"--format", "ics"}, usd_march_week));
  EXPECT_EQ(field_values(second.out, "UID"), uids);
}

TEST(CalendarFile, OutputFileIsWrittenOnceAndReplacedOnlyWhenAsked) {
  const TempFolder folder;
  const auto workbook = folder.path / "week.xlsx";
  const auto arguments = with({"--format", "xlsx", "--output", workbook.string()}, usd_march_week);
  ASSERT_TRUE(run_fxdesk(arguments).exited_with(0));
  // Read back by a second reader: a header and one row per row the table shows.
  const auto rows = run_fxdesk(with({"--format", "json"}, usd_march_week));
  const auto read = launcher_test::run_child(
      FXDESK_TEST_PYTHON, launcher_test::ChildStderr::piped, {}, std::chrono::seconds(60),
      {std::string(FXDESK_EXPORT_TEST_DIR) + "/read_xlsx.py", workbook.string()});
  ASSERT_TRUE(read.exited_with(0)) << read.describe();
  const json sheets = parsed_json(read.out);
  ASSERT_EQ(sheets.size(), 1U);
  EXPECT_EQ(sheets[0]["name"], "Forex Factory");
  EXPECT_EQ(sheets[0]["rows"].size(), parsed_json(rows.out).size() + 1);

  // The same command again leaves the file as it is and fetches nothing.
  { std::ofstream(workbook, std::ios::binary | std::ios::trunc) << "the trader's own notes"; }
  const auto refused = run_fxdesk(arguments);
  EXPECT_TRUE(refused.exited_with(2)) << refused.describe();
  EXPECT_NE(refused.err.find("exists already and is left as it is"), std::string::npos)
      << refused.err;
  EXPECT_EQ(file_text(workbook), "the trader's own notes");

  EXPECT_TRUE(run_fxdesk(with({"--replace"}, arguments)).exited_with(0));
  EXPECT_TRUE(file_text(workbook).starts_with("PK"));

  // Rows go to a file just as they go to standard output.
  const auto csv_file = folder.path / "week.csv";
  const auto to_stdout = run_fxdesk(with({"--format", "csv"}, usd_march_week));
  ASSERT_TRUE(run_fxdesk(with({"--format", "csv", "--output", csv_file.string()}, usd_march_week))
                  .exited_with(0));
  EXPECT_EQ(file_text(csv_file), to_stdout.out);
}

TEST(CalendarFile, CalendarFileOptionsThatCannotWorkAreRefused) {
  const TempFolder folder;
  const std::string file = (folder.path / "out").string();
  const std::vector<std::vector<std::string>> refused = {
      {"--format", "ics", "news"},
      {"--format", "xlsx", "--output", file, "history", "CPI m/m"},
      with({"--format", "ics", "--fields", "date"}, usd_march_week),
      with({"--format", "ics", "--limit", "3"}, usd_march_week),
      with({"--replace"}, usd_march_week),
      with({"--format", "csv", "--output", ""}, usd_march_week),
  };
  for (const auto& arguments : refused) {
    const auto result = run_fxdesk(arguments);
    EXPECT_TRUE(result.exited_with(2))
        << arguments.front() << " " << arguments[1] << ": " << result.describe();
    EXPECT_TRUE(result.out.empty()) << result.out.substr(0, 80);
  }
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace cli_test
