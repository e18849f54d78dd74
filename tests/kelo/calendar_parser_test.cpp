// parse_soup_data on small calendar pages: the table search and its messages, the cell tests,
// the date and time carry, the keep/drop rule.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "html/document.hpp"
#include "html/table_rows.hpp"
#include "kelo/kelo.hpp"
#include "service_stand_in.hpp"

namespace {

using fxcore::Record;
using fxcore::Records;
using fxcore::Value;
using kelo::ForexFactory;
using testing::ElementsAre;
using testing::IsEmpty;

// Compared as whole lines, so these texts have to match the printed warnings to the letter.
constexpr const char* no_body = "Warning: No body tag found in HTML. Searching entire document.";
constexpr const char* few_sections =
    "Warning: Less than 2 sections found. Looking for table directly.";

// A td with the given class and text.
std::string td(const std::string& kind, const std::string& text) {
  // The class is exactly what the caller passes, with nothing added. That lets tests write a bare
  // "event", mixed case, or two kinds in one cell.
  return "<td class=\"" + kind + "\">" + text + "</td>";
}

// A full calendar row: date, time, currency, event, actual, forecast, previous.
std::string row(const std::string& date, const std::string& time, const std::string& currency,
                const std::string& name, const std::string& actual = "",
                const std::string& forecast = "", const std::string& previous = "") {
  // All seven cells are written even when a text is empty. Tests about a cell that is absent build
  // their tr by hand, because absent and empty cells give different results for times and figures.
  return "<tr>" + td("calendar__cell calendar__date", date) + td("calendar__time", time) +
         td("calendar__currency", currency) + td("calendar__event", name) +
         td("calendar__actual", actual) + td("calendar__forecast", forecast) +
         td("calendar__previous", previous) + "</tr>";
}

// A page whose second section holds a table with `rows`.
std::string page(const std::string& rows) {
  return "<html><body><section>header</section><section><table>" + rows +
         "</table></section></body></html>";
}

// The figures default to the integer 0, which is what a row without that cell yields. For a row
// built with empty figure cells the expected value is 0.0, and the caller has to pass it.
Record event(Value date, Value time, std::string currency, std::string name, Value actual = 0,
             Value forecast = 0, Value previous = 0) {
  return Record{{"Date", date},     {"Time", time},         {"Currency", currency}, {"Name", name},
                {"Actual", actual}, {"Forecast", forecast}, {"Previous", previous}};
}

struct Parsed {
  Records records;
  std::vector<std::string> messages;
};

Parsed parse(const std::string& html) {
  // The messages go to standard output, so the capture has to be open before parsing starts.
  fxtest::StdoutCapture capture;
  Records records = ForexFactory("key").parse_soup_data(html);
  return {std::move(records), capture.lines()};
}

TEST(ParseSoupData, ReadsTheMinimalPage) {
  // The two spans have no space between them, yet the date comes out as "Mon Jan 6", because the
  // weekday is set apart from the rest.
  const Parsed parsed = parse(page(row("<span>Mon</span><span>Jan 6</span>", "8:30am", "USD",
                                       "CPI m/m", "0.3%", "0.2%", "0.1%")));
  EXPECT_THAT(parsed.messages, IsEmpty());
  ASSERT_EQ(parsed.records.size(), 1u);
  const Record& record = parsed.records[0];
  EXPECT_EQ(record, event("Mon Jan 6", "8:30am", "USD", "CPI m/m", 0.3, 0.2, 0.1));
  std::vector<std::string> keys;
  for (const auto& entry : record)
    keys.push_back(entry.first);
  // Checks the order of the keys as well as their names; code that walks a record sees them in
  // this order.
  EXPECT_THAT(keys,
              ElementsAre("Date", "Time", "Currency", "Name", "Actual", "Forecast", "Previous"));
}

// One page with the exact messages and the number of records it should give. The title becomes
// part of the test's name, so it must be unique and hold just letters, digits or underscores.
struct StructureCase {
  const char* title;
  std::string html;
  std::vector<std::string> messages;
  std::size_t records;
};

class PageStructure : public testing::TestWithParam<StructureCase> {};

TEST_P(PageStructure, PrintsItsMessagesInOrder) {
  const Parsed parsed = parse(GetParam().html);
  // An empty list is a check too: a page with the expected structure must print nothing.
  EXPECT_EQ(parsed.messages, GetParam().messages);
  EXPECT_EQ(parsed.records.size(), GetParam().records);
}

// Enough to make one record wherever the table is found; these cases count records and do not look
// at their contents.
const std::string one_row = row("Mon", "8:30am", "USD", "CPI");

// Without a body the whole document is searched. With fewer than two sections the first table
// anywhere will do, even one after the body. With two or more, just the second section counts, so
// a table in the first or third is reported as not found. Sections are counted in document order
// at any depth, which is why a section nested in another can be the second. A table without usable
// rows is no error and prints nothing.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, PageStructure,
    testing::Values(
        StructureCase{"EmptyPage", "", {no_body, few_sections, "No tables found in document"}, 0},
        StructureCase{"NoBodyTwoSections",
                      "<section></section><section><table>" + one_row + "</table></section>",
                      {no_body},
                      1},
        StructureCase{"OneSectionHoldingTheTable",
                      "<body><section><table>" + one_row + "</table></section></body>",
                      {few_sections},
                      1},
        StructureCase{"TableOutsideTheBody",
                      "<body><section></section></body><table>" + one_row + "</table>",
                      {few_sections},
                      1},
        StructureCase{
            "TableOnlyInTheFirstSection",
            "<body><section><table>" + one_row + "</table></section><section></section></body>",
            {"No tables found in calendar section"},
            0},
        StructureCase{"NoTableAnywhere",
                      "<body><p>closed</p></body>",
                      {few_sections, "No tables found in document"},
                      0},
        StructureCase{"SectionsNestedInTheBody",
                      "<body><div><section><section><table>" + one_row +
                          "</table></section></section></div></body>",
                      {},
                      1},
        StructureCase{"ThirdSectionIgnored",
                      "<body><section></section><section></section><section><table>" + one_row +
                          "</table></section></body>",
                      {"No tables found in calendar section"},
                      0},
        StructureCase{"NoUsableRow", page("<tr><th>Date</th></tr>" + row("", "", "", "")), {}, 0}),
    [](const testing::TestParamInfo<StructureCase>& info) { return info.param.title; });

TEST(ParseSoupData, CarriesDatesDownThePage) {
  // A row without a date cell takes the date above it just as an empty date cell does. "Tue" alone
  // becomes "Tue " because the weekday is written with a space before an empty rest. "Jan 8" has
  // no weekday and replaces the whole carried date, so no "Tue" is left in front of it.
  const std::string rows =
      row("", "", "USD", "Before any date") +  // empty date, nothing above
      "<tr>" + td("calendar__event", "No date cell") + td("currency", "GBP") + "</tr>" +
      row("<span>Mon</span><span>Jan 6</span>", "8:30am", "USD", "First") +
      row("", "9:00am", "EUR", "Empty date cell") + "<tr>" +
      td("calendar__event", "No date cell again") + td("currency", "JPY") + "</tr>" +
      row("Tue", "", "CAD", "Only a weekday") + row("Jan 8", "", "AUD", "No weekday") +
      row("", "", "NZD", "Carried plain date");
  const Parsed parsed = parse(page(rows));
  std::vector<Value> dates;
  for (const Record& record : parsed.records)
    dates.push_back(record.at("Date"));
  EXPECT_THAT(dates,
              ElementsAre("", "", "Mon Jan 6", "Mon Jan 6", "Mon Jan 6", "Tue ", "Jan 8", "Jan 8"));
}

TEST(ParseSoupData, SetsTheWeekdayApart) {
  struct Case {
    std::string cell;
    std::string date;
  };
  // The first weekday found is cut out wherever it stands and put in front: "Jan 6 Wed" becomes
  // "Wed Jan 6". All its occurrences go, so "MonMon" leaves nothing after "Mon ". Without a match,
  // as in "mon Jan 6", the text stays as it is.
  const std::vector<Case> cases = {{"MonJan 6", "Mon Jan 6"},
                                   {"Mon Jan 6", "Mon Jan 6"},
                                   {"Jan 6 Wed", "Wed Jan 6"},
                                   {"SunMon", "Mon Sun"},  // Mon is looked for first
                                   {"MonMon", "Mon "},
                                   {"mon Jan 6", "mon Jan 6"},  // letter case counts
                                   {"<b> Fri </b>Jan 9", "Fri Jan 9"}};
  for (const Case& c : cases) {
    // Each case gets a page of its own, so a date cannot carry over from the one before.
    const Parsed parsed = parse(page(row(c.cell, "1:00am", "USD", "E")));
    ASSERT_EQ(parsed.records.size(), 1u) << c.cell;
    EXPECT_EQ(parsed.records[0].at("Date"), Value(c.date)) << c.cell;
  }
}

TEST(ParseSoupData, CarriesTimesOnlyThroughEmptyTimeCells) {
  const std::string rows =
      row("Mon", "", "USD", "No time yet") + row("", "8:30am", "USD", "Timed") +
      row("", "", "EUR", "Empty time cell") + "<tr>" + td("event", "No time cell") +
      td("currency", "GBP") + "</tr>" + row("", "All Day", "JPY", "Kept as text");
  const Parsed parsed = parse(page(rows));
  std::vector<Value> times;
  for (const Record& record : parsed.records)
    times.push_back(record.at("Time"));
  // Three different outcomes: an empty time cell with no time above gives an empty Value, one
  // below 8:30am takes 8:30am, and a row with no time cell gets "" even though a time was there to
  // carry. Dates differ here, as they carry in that case too.
  EXPECT_THAT(times, ElementsAre(Value(), "8:30am", "8:30am", "", "All Day"));
}

TEST(ParseSoupData, KeepsRowsThatNameAnEventWithACurrencyOrATime) {
  const std::string rows = row("Mon", "", "", "Name only: dropped") +  // its date still carries
                           row("", "", "", "") +                       // nothing: dropped
                           row("", "2:00pm", "USD", "") +              // empty event cell: dropped
                           "<tr>" + td("event", "Time, no currency") + td("time", "3:00pm") +
                           "</tr>" + "<tr>" + td("event", "Currency, no time") +
                           td("currency", "CHF") + "</tr>" + "<tr>" +
                           td("event", "Carried time only") + td("time", "") + "</tr>";
  const Parsed parsed = parse(page(rows));
  std::vector<Value> names;
  for (const Record& record : parsed.records)
    names.push_back(record.at("Name"));
  // The last row has no currency and an empty time cell. It is kept because it takes the 3:00pm of
  // "Time, no currency", so the carry has to happen before the row is judged.
  EXPECT_THAT(names, ElementsAre("Time, no currency", "Currency, no time", "Carried time only"));
  // This "Mon " stands in the first row, which is dropped. Rows that give no record still have to
  // update the carried date.
  EXPECT_EQ(parsed.records[0].at("Date"), Value("Mon "));
  EXPECT_EQ(parsed.records[2].at("Time"), Value("3:00pm"));
}

TEST(ParseSoupData, FiguresAreIntegerZeroWithoutACellAndFloatingWithOne) {
  const std::string rows = "<tr>" + td("event", "No figure cells") + td("currency", "USD") +
                           "</tr>" + row("Mon", "1:00am", "USD", "Empty figures") +
                           row("Mon", "1:00am", "USD", "Figures", "0.3%", "n/a", "-1.2B");
  const Parsed parsed = parse(page(rows));
  ASSERT_EQ(parsed.records.size(), 3u);
  // No cell at all leaves the integer 0, while a cell that is empty or unreadable, like "n/a",
  // gives a floating 0.0. The type of the zero thus tells whether the page had the cell.
  EXPECT_EQ(parsed.records[0].at("Actual"), Value(0));
  EXPECT_EQ(parsed.records[0].at("Previous"), Value(0));
  EXPECT_EQ(parsed.records[1].at("Actual"), Value(0.0));
  EXPECT_EQ(parsed.records[1].at("Forecast"), Value(0.0));
  EXPECT_EQ(parsed.records[2].at("Actual"), Value(0.3));
  EXPECT_EQ(parsed.records[2].at("Forecast"), Value(0.0));
  // The letter is dropped and does not scale the number: "-1.2B" is -1.2.
  EXPECT_EQ(parsed.records[2].at("Previous"), Value(-1.2));
}

TEST(ParseSoupData, SortsCellsByTheFirstWordTheirMarkupHolds) {
  const std::string rows =
      // A cell holding both "date" and "time" is a date; the event's class names the cell, its
      // position plays no part; words are found in attribute values and text, in any case.
      "<tr>" + td("previous", "1") + td("date time", "Wed") + td("CALENDAR__Currency", "USD") +
      "<td data-kind=\"event\">First event</td>" + td("event", "Second event") +
      "<td><span title=\"Actual\">2</span></td>" + "<td><i class=\"Forecast\"></i>3</td>" +
      td("other", "x") + "</tr>";
  const Parsed parsed = parse(page(rows));
  ASSERT_EQ(parsed.records.size(), 1u);
  // The time is "" because the cell with both words was used up as the date. "Second event" is
  // lost: the name was already set, and its markup holds none of the other words. The figures
  // follow their words and not their order, so the leading cell, 1, ends up as Previous.
  EXPECT_EQ(parsed.records[0], event("Wed ", "", "USD", "First event", 2.0, 3.0, 1.0));
}

TEST(ParseSoupData, AnEventCellAfterTheNameGoesOnToTheLaterTests) {
  // Once named, a cell whose markup holds "event" and "currency" sets the currency; an empty
  // event cell before the name changes nothing and is consumed.
  const std::string rows = "<tr>" + td("event", "") + td("event", "Named") +
                           td("event currency", "EUR") + td("event time", "4:00am") + "</tr>";
  const Parsed parsed = parse(page(rows));
  ASSERT_EQ(parsed.records.size(), 1u);
  // "event time" gets past the event test in the same way and sets 4:00am. There is no date cell
  // and no figure cell, which leaves "" and the integer zeros.
  EXPECT_EQ(parsed.records[0], event("", "4:00am", "EUR", "Named"));
}

TEST(ParseSoupData, LaterCellsOfAKindOverwriteEarlierOnes) {
  const std::string rows = "<tr>" + td("currency", "USD") + td("currency", "") + td("event", "E") +
                           td("time", "1:00am") + td("actual", "1") + td("actual", "2") + "</tr>";
  const Parsed parsed = parse(page(rows));
  ASSERT_EQ(parsed.records.size(), 1u);
  // The second, empty currency cell wipes out USD. The row is still kept, thanks to its time of
  // 1:00am.
  EXPECT_EQ(parsed.records[0].at("Currency"), Value(""));
  EXPECT_EQ(parsed.records[0].at("Actual"), Value(2.0));
}

TEST(ParseSoupData, WalksRowsAtAnyDepthAndSkipsHeaderRows) {
  // The heading row has th cells and no td, so it gives no record. The second event sits below a
  // div inside the tfoot, where a walk over the table's direct children would miss it.
  const std::string rows = "<thead><tr><th>Date</th><th>Event</th></tr></thead><tbody>" +
                           row("Thu", "5:00am", "USD", "First") + "</tbody><tfoot><div>" +
                           row("", "", "EUR", "Second") + "</div></tfoot>";
  const Parsed parsed = parse(page(rows));
  std::vector<Value> names;
  for (const Record& record : parsed.records)
    names.push_back(record.at("Name"));
  EXPECT_THAT(names, ElementsAre("First", "Second"));
}

TEST(ParseSoupData, ReadsTheRowsAndCellsOfANestedTable) {
  // The outer row's cells include those of the table in its event cell; the inner row is read
  // as a row of its own too.
  const std::string rows = "<tr>" + td("date", "Fri") + td("time", "2:00am") +
                           "<td class=\"calendar__event\">Outer<table><tr>" +
                           td("calendar__event", "Inner") + td("calendar__currency", "EUR") +
                           "</tr></table></td>" + td("currency", "USD") + "</tr>";
  const Parsed parsed = parse(page(rows));
  // The outer name is the whole text of its cell, nested table included: "Outer", "Inner" and
  // "EUR" run together. EUR is also read as an outer currency, but the USD cell comes later and
  // overwrites it. The inner row takes the carried date and, having no time cell of its own, no
  // time.
  EXPECT_THAT(parsed.records, ElementsAre(event("Fri ", "2:00am", "USD", "OuterInnerEUR"),
                                          event("Fri ", "", "EUR", "Inner")));
}

TEST(ParseSoupData, RowsAndCellsLeftUnclosedEndWhereHtmlEndsThem) {
  // Thirty events written without a single </tr> or </td>.
  std::string rows;
  // The date stands in the first row alone; the other 29 have an empty date cell and take it from
  // above.
  for (int i = 0; i < 30; ++i) {
    // In HTML a new td ends the open cell and a new tr ends the open row. If they nested instead,
    // the first event cell would swallow the text of everything after it.
    rows += "<tr><td class=\"calendar__date\">" + std::string(i == 0 ? "MonJan 6" : "") +
            "<td class=\"calendar__time\">8:30am<td class=\"calendar__currency\">USD"
            "<td class=\"calendar__event\">Event " +
            std::to_string(i) + "<td class=\"calendar__actual\">0.3%";
  }
  const Parsed parsed = parse(page(rows));
  ASSERT_EQ(parsed.records.size(), 30u);
  // Forecast and Previous have no cell here, so they are expected as integer zeros.
  EXPECT_EQ(parsed.records[29], event("Mon Jan 6", "8:30am", "USD", "Event 29", 0.3));
}

TEST(ParseSoupData, TablesNestedPastTheBoundAreReadAsPartOfTheirCell) {
  // Each level opens a table inside the currency cell of the level above and never closes it, so
  // the page is one chain of 20,000 nested rows.
  constexpr std::size_t depth = 20'000;
  std::string rows;
  for (std::size_t level = 0; level < depth; ++level)
    rows += "<tr><td class=\"event\">x<td class=\"currency\">U<table>";
  const Parsed parsed = parse(page(rows));
  // The calendar table and the tables nested in it up to the bound give one row each; the last
  // of their currency cells holds the text of everything deeper.
  ASSERT_EQ(parsed.records.size(), fxcore::html::kMaxTableNesting);
  // The levels below the bound, which give no rows of their own and are read as plain text.
  const std::size_t inner_levels = depth - fxcore::html::kMaxTableNesting;
  for (const Record& record : parsed.records) {
    // The currency td ends the event cell before the next table opens, so the name stays a single
    // "x" at each level.
    EXPECT_EQ(record.at("Name"), Value("x"));
    // One "U" of the cell's own, then "xU" for each deeper level. With 3 such levels the text
    // would be "UxUxUxU", 1 + 2 * 3 = 7 characters. All records have the same length because a row
    // also reads the cells of the rows nested in it, and the last currency cell wins.
    EXPECT_EQ(record.at("Currency").text().size(), 1 + 2 * inner_levels);
  }
}

TEST(ParseSoupData, CellsOfOnlyWhiteSpaceAreEmpty) {
  const std::string rows =
      row("&nbsp;", "&nbsp;", "USD", "E") + row(" \n ", "\xE2\x80\x83", "EUR", "F", "&nbsp;");
  const Parsed parsed = parse(page(rows));
  ASSERT_EQ(parsed.records.size(), 2u);
  // The time cells of both rows hold nothing but white space, so there is no earlier time to carry
  // and the value stays empty. The &nbsp; in the actual cell reads as an empty figure, 0.0.
  EXPECT_EQ(parsed.records[1], event("", Value(), "EUR", "F", 0.0, 0.0, 0.0));
}

TEST(ParseSoupData, ReadsAGeneratedMonthPage) {
  // Sanity on a full-size page; the exact rules are covered above.
  std::string rows;
  for (int i = 0; i < 300; ++i) {
    // A date appears in every tenth row and the time is missing in every third, so both carries
    // run through the whole page.
    rows += row(i % 10 == 0 ? "Fri" : "", i % 3 == 0 ? "" : "10:00am", "USD",
                "Event " + std::to_string(i), "1.5%");
  }
  const Parsed parsed = parse(page(rows));
  ASSERT_EQ(parsed.records.size(), 300u);
  // Row 299 takes its date from row 290. Its time is its own, since 299 leaves a remainder of 2
  // when divided by 3.
  EXPECT_EQ(parsed.records[299], event("Fri ", "10:00am", "USD", "Event 299", 1.5, 0.0, 0.0));
}

}  // namespace
