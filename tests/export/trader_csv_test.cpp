// The trader's CSV read back: what the table shows, blanks blank, units kept, times in the
// display zone; and the file written without ever replacing a user's file unasked.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export_fixture.hpp"
#include "fxproduct/export.hpp"
#include "temporary_folder.hpp"

namespace export_test {
namespace {

using Row = std::vector<std::string>;

// RFC 4180 read back: quoted cells with doubled quotes, CRLF line ends.
std::vector<Row> parse_csv(const std::string& text) {
  // Starts with one open row, and each CRLF closes the current row and opens the next. Well-formed
  // text therefore ends with one empty row too many, which is removed at the end.
  std::vector<Row> rows(1);
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // A doubled quote has to be tested before a single one, or the first of the pair would close
      // the cell. The text "say ""hi""" in quotes gives say "hi", with i stepping over the second
      // quote of each pair.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell.push_back('"');
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // Commas and line breaks inside quotes arrive here and are ordinary characters of the
        // cell.
        cell.push_back(c);
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(std::move(cell));
      // A string that has been moved from holds an unspecified value, so it must be cleared before
      // the next cell is collected.
      cell.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.back().push_back(std::move(cell));
      cell.clear();
      rows.emplace_back();
      // Steps over the line feed of the pair, which would otherwise be reported as a stray line
      // break on the next pass.
      ++i;
    } else if (c == '\r' || c == '\n') {
      ADD_FAILURE() << "a line break outside quotes that ends no line, at " << i;
    } else {
      cell.push_back(c);
    }
  }
  // Text that stops without a line end leaves cells or characters behind in the open row. They are
  // reported here, before pop_back would drop them silently.
  EXPECT_TRUE(rows.back().empty() && cell.empty()) << "the last line has no line end";
  rows.pop_back();
  return rows;
}

std::string read_file(const std::filesystem::path& file) {
  // Binary mode keeps the CRLF line ends as they are, which the comparisons with the generated
  // text rely on.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const fxproduct::ExportZones london{.display_zone = "Europe/London"};

TEST(TraderCsv, HoldsWhatTheTableShowsWithBlanksBlankAndUnitsKept) {
  const std::vector<Row> rows = parse_csv(fxproduct::trader_csv_text(forex_factory_week(), london));
  // Each figure has its text and its bare number in separate cells, so "<0.1%" stands beside 0.1.
  // Rows without a clock time keep the page's word in the time column and leave the UTC instant
  // blank.
  const std::vector<Row> expected{
      {"Date", "Time (Europe/London)", "Currency", "Impact", "Event", "Actual", "Actual value",
       "Better/worse", "Forecast", "Forecast value", "Previous", "Previous value",
       "Previous revised from", "Release (UTC)"},
      // New York is 5 hours behind London before its clocks go forward on 8 March, 4 after.
      {"2026-03-05", "13:30", "USD", "High", "Non-Farm Employment Change", "137K", "137", "better",
       "120K", "120", "", "", "", "2026-03-05T13:30:00Z"},
      {"2026-03-10", "12:30", "USD", "High", "CPI m/m", "", "", "", "0.3%", "0.3", "0.25%", "0.25",
       "0.1%", "2026-03-10T12:30:00Z"},
      {"2026-03-11", "All Day", "EUR", "Holiday", "Bank Holiday", "", "", "", "", "", "", "", "",
       ""},
      {"2026-03-12", "Tentative", "GBP", "Low", "MPC Member Speaks, \"Bailey\"", "", "", "", "", "",
       "", "", "", ""},
      // 20:45 in New York is the next day in London.
      {"2026-03-13", "00:45", "NZD", "Medium", "GDP q/q", "<0.1%", "0.1", "worse", "-0.2%", "-0.2",
       "", "", "", "2026-03-13T00:45:00Z"},
  };
  // An ASSERT, because the loop reads expected at every index of rows.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i], expected[i]) << "row " << i;
}

TEST(TraderCsv, FxStreetHasConsensusAndTextsThatLookLikeFormulasStayTexts) {
  auto cpi = fx_street_cpi();
  // Three copies that differ only in their names. Row 0 is the header, so the event at index i is
  // read back from row i + 1.
  std::vector<fxcore::CalendarEvent> events{cpi, cpi, cpi};
  events[1].name = "=HYPERLINK(\"http://127.0.0.1/\")";
  events[2].name = "@SUM(A1)";
  const std::vector<Row> rows = parse_csv(fxproduct::trader_csv_text(events, london));
  ASSERT_EQ(rows.size(), 4U);
  EXPECT_EQ(rows[0][8], "Consensus");
  EXPECT_EQ(rows[0][9], "Consensus value");
  EXPECT_EQ(rows[1][4], "Consumer Price Index (MoM)");
  // The leading apostrophe makes a spreadsheet take the cell as text; without it, a cell starting
  // with = or @ would be evaluated.
  EXPECT_EQ(rows[2][4], "'=HYPERLINK(\"http://127.0.0.1/\")");
  EXPECT_EQ(rows[3][4], "'@SUM(A1)");
  // A negative figure is a figure, not a formula.
  EXPECT_EQ(parse_csv(fxproduct::trader_csv_text(forex_factory_week(), london))[5][8], "-0.2%");
}

TEST(TraderCsv, AnExistingFileIsReplacedOnlyWhenAsked) {
  const fxtest::TemporaryFolder folder("export-csv");
  const auto file = folder.path() / "week.csv";
  { std::ofstream(file) << "the user's own file"; }
  const auto week = forex_factory_week();
  // Caught by hand rather than with EXPECT_THROW, because the message is checked as well: it must
  // name the file that was in the way.
  try {
    fxproduct::write_trader_csv(week, london, file);
    ADD_FAILURE() << "the existing file was not refused";
  } catch (const fxproduct::ExportError& error) {
    EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
  }
  // A refusal must come before anything is written, so the old content has to be there in full.
  EXPECT_EQ(read_file(file), "the user's own file");

  fxproduct::write_trader_csv(week, london, file, fxproduct::WriteMode::replace);
  EXPECT_EQ(read_file(file), fxproduct::trader_csv_text(week, london));

  // The default mode must refuse only existing files; a new name needs no permission to replace.
  const auto fresh = folder.path() / "fresh.csv";
  fxproduct::write_trader_csv(week, london, fresh);
  EXPECT_EQ(read_file(fresh), fxproduct::trader_csv_text(week, london));
  // Nothing but the two files: no temporary left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            2);

  // A missing parent folder is reported as the same kind of error and is not created on the way.
  EXPECT_THROW(fxproduct::write_trader_csv(week, london, folder.path() / "missing" / "week.csv"),
               fxproduct::ExportError);
}

}  // namespace
}  // namespace export_test
