// Excel exports read back with Python's openpyxl: a sheet per source and one for both, real
// numbers in the page's unit beside the page's text, release times as date-time cells in the
// display zone, colours, frozen header, filter and widths.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "export_fixture.hpp"
#include "fxproduct/export.hpp"
#include "temporary_folder.hpp"

namespace export_test {
namespace {

using nlohmann::json;

const fxproduct::ExportZones london{.display_zone = "Europe/London"};

// If the script fails and prints no JSON, the parse throws, so a test cannot go on with an empty
// workbook.
json read_workbook(const std::filesystem::path& file) {
  return json::parse(run_python_reader("read_xlsx.py", file));
}

// Numbers and blank cells become empty strings instead of being skipped, so an index in the result
// is still the column number.
std::vector<std::string> texts_of(const json& row) {
  std::vector<std::string> texts;
  for (const json& cell : row)
    texts.push_back(cell.at("value").is_string() ? cell.at("value").get<std::string>() : "");
  return texts;
}

// Writes one workbook with events from both sources and reads it back before each test. The tests
// then look only at the parsed JSON, where sheet 0 is Forex Factory, 1 is FX Street and 2 holds
// both.
class Xlsx : public ::testing::Test {
 protected:
  void SetUp() override {
    auto events = forex_factory_week();
    events.push_back(fx_street_cpi());
    fxproduct::write_xlsx(events, london, {.both_sources = true}, file);
    sheets = read_workbook(file);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on three
    // sheets.
    ASSERT_EQ(sheets.size(), 3U);
  }
  const json& sheet(std::size_t index) const { return sheets.at(index); }
  // All indexes count from 0 and row 0 is the header, so the first release is row 1. at() throws
  // on an index out of range, which fails the test.
  const json& cell(std::size_t index, std::size_t row, std::size_t column) const {
    return sheets.at(index).at("rows").at(row).at(column);
  }

  // The order of these members matters: file is initialised from folder, and members are built in
  // the order they are declared.
  fxtest::TemporaryFolder folder{"export-xlsx"};
  std::filesystem::path file = folder.path() / "week.xlsx";
  json sheets;
};

TEST_F(Xlsx, ASheetPerSourceWithNumbersInThePagesUnitBesideItsText) {
  EXPECT_EQ(sheet(0).at("name"), "Forex Factory");
  EXPECT_EQ(sheet(1).at("name"), "FX Street");
  EXPECT_EQ(sheet(2).at("name"), "Both sources");
  EXPECT_EQ(texts_of(sheet(0).at("rows").at(0)),
            (std::vector<std::string>{"Release (Europe/London)", "Time (Europe/London)", "Currency",
                                      "Impact", "Event", "Actual", "Actual text", "Better/worse",
                                      "Forecast", "Forecast text", "Previous", "Previous text",
                                      "Previous revised from"}));
  EXPECT_EQ(cell(1, 0, 8).at("value"), "Consensus");

  // One figure and where it stands: the number is in the given column and the page's text in the
  // column to its right.
  struct Figure {
    std::size_t row, column;
    json value;
    std::string type, format, text;
  };
  // The number stays in the page's unit, 137 and not 137000, and the unit is added by the cell
  // format alone. The format has as many decimals as the page showed: "0.3%" gives one and "0.25%"
  // gives two. The sign in "<0.1%" survives only in the text cell.
  const std::vector<Figure> figures{
      {1, 5, 137, "n", "0\"K\"", "137K"},    {1, 8, 120, "n", "0\"K\"", "120K"},
      {2, 8, 0.3, "n", "0.0\"%\"", "0.3%"},  {2, 10, 0.25, "n", "0.00\"%\"", "0.25%"},
      {5, 5, 0.1, "n", "0.0\"%\"", "<0.1%"}, {5, 8, -0.2, "n", "0.0\"%\"", "-0.2%"},
      {1, 10, nullptr, "n", "General", ""},  // the page gave no previous figure: blank
      {2, 5, nullptr, "n", "General", ""},   // not released yet: blank, never 0
  };
  for (const Figure& figure : figures) {
    SCOPED_TRACE(std::to_string(figure.row) + "," + std::to_string(figure.column));
    const json& number = cell(0, figure.row, figure.column);
    EXPECT_EQ(number.at("value"), figure.value);
    EXPECT_EQ(number.at("type"), figure.type);
    EXPECT_EQ(number.at("format"), figure.format);
    const json& text = cell(0, figure.row, figure.column + 1);
    // An empty expected text stands for a blank cell, which is read back as null and not as an
    // empty string.
    EXPECT_EQ(text.at("value"), figure.text.empty() ? json() : json(figure.text));
  }
}

TEST_F(Xlsx, ReleasesAreDateTimesInTheDisplayZone) {
  struct Release {
    std::size_t row;
    std::string value, format, time;
  };
  // A release without a clock time is midnight of its day with a format that hides the hours; its
  // word goes into the time column. In row 5, 20:45 in New York on 12 March is 00:45 in London on
  // the 13th.
  const std::vector<Release> releases{
      {1, "2026-03-05T13:30:00", "yyyy-mm-dd hh:mm", "13:30"},
      {2, "2026-03-10T12:30:00", "yyyy-mm-dd hh:mm", "12:30"},
      {3, "2026-03-11T00:00:00", "yyyy-mm-dd", "All Day"},
      {4, "2026-03-12T00:00:00", "yyyy-mm-dd", "Tentative"},
      {5, "2026-03-13T00:45:00", "yyyy-mm-dd hh:mm", "00:45"},
  };
  for (const Release& release : releases) {
    SCOPED_TRACE(release.row);
    // Even the All Day and Tentative rows must hold real dates here, not text, so the column has
    // one type throughout.
    EXPECT_EQ(cell(0, release.row, 0).at("type"), "date");
    EXPECT_EQ(cell(0, release.row, 0).at("value"), release.value);
    EXPECT_EQ(cell(0, release.row, 0).at("format"), release.format);
    EXPECT_EQ(cell(0, release.row, 1).at("value"), release.time);
  }
  // FX Street's time is given in UTC, and London is still on UTC on 10 March, so 12:30 stays
  // 12:30.
  EXPECT_EQ(cell(1, 1, 0).at("value"), "2026-03-10T12:30:00");
}

TEST_F(Xlsx, ImpactAndBetterOrWorseAreColouredAndTheSheetIsReadyToFilter) {
  EXPECT_EQ(cell(0, 1, 3).at("value"), "High");
  // The fill follows the impact: row 1 is high, row 5 medium and row 3 the holiday, each with its
  // own colour.
  EXPECT_EQ(cell(0, 1, 3).at("fill"), "D55E00");
  EXPECT_EQ(cell(0, 5, 3).at("fill"), "E69F00");
  EXPECT_EQ(cell(0, 3, 3).at("fill"), "9AA3AD");
  // The colour of the outcome is on the font of the number, of its text and of the word beside
  // them, so all three cells are checked for row 1.
  EXPECT_EQ(cell(0, 1, 5).at("font"), "0072B2") << "better: blue";
  EXPECT_EQ(cell(0, 1, 6).at("font"), "0072B2");
  EXPECT_EQ(cell(0, 1, 7).at("value"), "better");
  EXPECT_EQ(cell(0, 5, 5).at("font"), "D55E00") << "worse: vermillion";

  for (std::size_t index = 0; index < 3; ++index) {
    SCOPED_TRACE(sheet(index).at("name").get<std::string>());
    EXPECT_EQ(sheet(index).at("freeze"), "A2");
    EXPECT_FALSE(sheet(index).at("filter").is_null());
    // Each column is at least as wide as its longest text.
    const json& rows = sheet(index).at("rows");
    for (std::size_t column = 0; column < rows.at(0).size(); ++column) {
      // The header row is included, so a long title also sets a minimum width. Only text cells
      // count, and their length is taken in bytes.
      std::size_t longest = 0;
      for (const json& row : rows)
        if (row.at(column).at("value").is_string())
          longest = std::max(longest, row.at(column).at("value").get<std::string>().size());
      // Widths are looked up by column letter. Adding the index to 'A' gives a valid letter for
      // the first 26 columns only; a wider sheet would need two letters.
      const std::string letter(1, static_cast<char>('A' + column));
      ASSERT_TRUE(sheet(index).at("widths").contains(letter)) << letter;
      EXPECT_GE(sheet(index).at("widths").at(letter).get<double>(), static_cast<double>(longest))
          << letter;
    }
  }
  // The filter covers the header and the five releases over all 13 columns, A to M.
  EXPECT_EQ(sheet(0).at("filter"), "A1:M6");
}

TEST_F(Xlsx, BothSourcesPairsTheSameRelease) {
  const json& rows = sheet(2).at("rows");
  // Six events went in, and the sheet has the header and five rows, because the two CPI entries
  // share one.
  ASSERT_EQ(rows.size(), 6U) << "five releases, one of them on both sites";
  bool paired = false;
  for (const json& row : rows) {
    const auto texts = texts_of(row);
    // The sites name the release differently, so the pairing cannot rest on equal names. The
    // instants do agree: 8:30 in New York on 10 March is 12:30 UTC. The row then shows both names
    // and both forecasts, with an empty note in column 11.
    if (texts[3] == "CPI m/m") {
      paired = true;
      EXPECT_EQ(texts[4], "Consumer Price Index (MoM)");
      EXPECT_EQ(texts[7], "0.3%");
      EXPECT_EQ(texts[8], "0.3%");
      EXPECT_EQ(texts[11], "");
    }
    if (texts[3] == "Bank Holiday") {
      EXPECT_EQ(texts[11], "only on Forex Factory");
    }
  }
  // The checks above run only if the CPI row is found, so this fails the test when it is missing.
  EXPECT_TRUE(paired);
}

TEST(XlsxFile, AnExistingFileIsKeptUnlessReplacingWasAsked) {
  const fxtest::TemporaryFolder folder("export-xlsx");
  const auto file = folder.path() / "week.xlsx";
  const auto week = forex_factory_week();
  fxproduct::write_xlsx(week, london, {}, file);
  // The write time serves as evidence that the refused export did not touch the file.
  const auto written = std::filesystem::last_write_time(file);
  EXPECT_THROW(fxproduct::write_xlsx(week, london, {}, file), fxproduct::ExportError);
  EXPECT_EQ(std::filesystem::last_write_time(file), written);
  // Replacing with no events at all must still give a readable workbook: a single sheet with a
  // neutral name, holding just the header.
  fxproduct::write_xlsx({}, london, {}, file, fxproduct::WriteMode::replace);
  const json sheets = read_workbook(file);
  ASSERT_EQ(sheets.size(), 1U);
  EXPECT_EQ(sheets.at(0).at("name"), "Calendar");
  EXPECT_EQ(sheets.at(0).at("rows").size(), 1U) << "the header alone";

  // To a stream (a pipe): the same workbook, a zip archive.
  std::ostringstream piped;
  // A stream has no existing file to protect, so this form takes no write mode. The first four
  // bytes are the signature of a zip archive, the container of an xlsx file.
  fxproduct::write_xlsx(week, london, {}, piped);
  EXPECT_TRUE(piped.str().starts_with("PK\x03\x04"));
  EXPECT_GT(piped.str().size(), 1000U);
}

}  // namespace
}  // namespace export_test
