// Widget pages turned into events: date carry, event-row and currency tests, time words, the
// date-and-time reading, and the year each row is given.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brellin_test_support.hpp"
#include "html/table_rows.hpp"

namespace {

using namespace std::chrono;
using brellin::Brellin;
using brellin_test::one_line_each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The date goes in as raw markup, so a test can pass stray text or odd blanks. The row lacks the
// event class, so it yields no event itself and only sets the date for the rows after it.
std::string date_row(const std::string& date) {
  return "<tr><td class=\"fxst-td-date\">" + date + "</td></tr>";
}

// An event row with the cells the widget sends; `time` and `currency` go into their cells as
// markup.
std::string event_row(const std::string& time, const std::string& currency,
                      const std::string& name = "CPI",
                      const std::string& row_class = "fxst-dottedBorder fxit-eventrow") {
  // The flag cell feeds two values: its title attribute is the country and its text the country
  // code. The three figures are fixed, so `expected` can end in the same constants. Callers that
  // override `row_class` must keep the event class as a separate word if the row is to count.
  return "<tr class=\"" + row_class + "\"><td class=\"fxst-td-time\">" + time +
         "</td><td class=\"fxst-td-currency\">" + currency +
         "</td><td class=\"fxst-td-event\"><b class=\"fxst-flag fxst-us\" title=\"United "
         "States\">US</b><a class=\"fxst-eventurl\" href=\"/x\">" +
         name +
         "</a></td><td class=\"fxst-td-act\">0.3%</td><td class=\"fxst-td-cons\">0.2%</td>"
         "<td class=\"fxst-td-prev\">0.1%</td></tr>";
}

// The rows must arrive complete, since nothing is closed or escaped here. Tests of unclosed or
// deeply nested markup build their page without this helper.
std::string table(const std::string& rows) {
  return "<div class=\"fxst-calendar\"><table class=\"fxst-table\"><tbody>" + rows +
         "</tbody></table></div>";
}

// The eight values of a row built by `event_row`.
std::string expected(const std::string& date, const std::string& currency,
                     const std::string& name = "CPI") {
  // The values stand in the key order that EventHasTheEightKeysInOrder pins, joined by bars. An
  // empty `date` still leaves its bar, so expected("", "USD") is "|USD|United
  // States|US|CPI|0.3%|0.2%|0.1%".
  return date + "|" + currency + "|United States|US|" + name + "|0.3%|0.2%|0.1%";
}

// Serves a page, asks for today's events on a fixed clock, and flattens each event to one line so
// that whole results compare as lists of strings.
class WidgetRows : public brellin_test::StandInTest {
 protected:
  // The events `today` makes of `page` on a clock reading `date`, with the lines printed.
  std::vector<std::string> events_of(const std::string& page,
                                     year_month_day date = 2025y / June / 16) {
    // The page has to be in place before `today` runs, because the query fetches it during the
    // call. The capture opens after the client is set up, so it holds what the query prints.
    serve_page(page);
    Brellin client = stand_in_client("key");
    client.set_clock(brellin_test::fixed_clock(date));
    fxtest::StdoutCapture capture;
    const auto events = client.today();
    printed = capture.lines();
    return one_line_each(events);
  }

  // Replaced by each `events_of` call, so a check placed after several calls sees the lines of the
  // last one. Check it inside the loop where every call matters.
  std::vector<std::string> printed;
};

TEST_F(WidgetRows, EventHasTheEightKeysInOrder) {
  // `today` is called directly because `events_of` flattens events and loses the key names. No
  // clock is set: the year does not matter here, as the date's value is not compared.
  serve_page(table(date_row("Monday, Jun 16") + event_row("08:30", "USD")));
  const auto events = stand_in_client().today();
  // Has to be an ASSERT, since the loop below indexes the first event and must not run on an empty
  // result.
  ASSERT_EQ(events.size(), 1u);
  std::vector<std::string> keys;
  // Collects the keys in the event's own iteration order, so the comparison below fails on a
  // changed order as well as on a missing or extra key.
  for (const auto& [key, value] : events[0])
    keys.push_back(key);
  EXPECT_THAT(keys, ElementsAre("date", "currency", "country", "country_code", "event", "actual",
                                "consensus", "previous"));
}

TEST_F(WidgetRows, PagesWithoutEvents) {
  // Three ways to have no events: no markup at all, markup without a table, and a table whose one
  // row merely sets the date. None of them counts as an error.
  EXPECT_THAT(events_of(""), IsEmpty());
  EXPECT_THAT(events_of("<p>No events</p>"), IsEmpty());
  EXPECT_THAT(events_of(table(date_row("Monday, Jun 16"))), IsEmpty());
  EXPECT_THAT(printed, IsEmpty());
}

TEST_F(WidgetRows, DateCarriesDownUntilTheNextDateRow) {
  // The carried date changes three times: none, then June 16, June 17 and June 20. The spacer row
  // and the empty date cell leave it alone, so "B" is still dated June 16. The row with its own
  // date cell also passes that date on, which is why "D" falls on June 20.
  const auto events = events_of(table(
      event_row("07:00", "EUR", "Early") +  // before any date row: no date, nothing printed
      date_row("Monday, Jun 16") + event_row("08:30", "USD", "A") + "<tr><td>spacer</td></tr>" +
      date_row("") +  // an empty date cell keeps the date
      event_row("10:00", "GBP", "B") + date_row("Tuesday, Jun 17") + event_row("1:05", "JPY", "C") +
      // a row holding its own date cell uses it
      "<tr class=\"fxit-eventrow\"><td class=\"fxst-td-date\">Friday, Jun 20</td>"
      "<td class=\"fxst-td-time\">14:00</td><td class=\"fxst-td-currency\">CAD</td></tr>" +
      event_row("15:00", "CHF", "D")));
  // The CAD row has just date, time and currency cells, so its line ends in six empty values:
  // country, code, event and the three figures. Missing cells become empty text rather than
  // dropping the row or its keys.
  EXPECT_THAT(
      events,
      ElementsAre(expected("", "EUR", "Early"), expected("2025.06.16 08:30:00", "USD", "A"),
                  expected("2025.06.16 10:00:00", "GBP", "B"),
                  expected("2025.06.17 01:05:00", "JPY", "C"), "2025.06.20 14:00:00|CAD||||||",
                  expected("2025.06.20 15:00:00", "CHF", "D")));
  EXPECT_THAT(printed, IsEmpty());
}

TEST_F(WidgetRows, TimeWordsCountAsMidnight) {
  // Covers the words in mixed case, plus cells that are empty once trimmed: a no-break space
  // counts as white space, and an empty element contributes no text. The date is kept and the time
  // becomes 00:00:00.
  for (const char* time : {"n/a", "N/A", "N/a", "24h", "24H", "", " \u00a0 ", "<span></span>"}) {
    EXPECT_THAT(events_of(table(date_row("Monday, Jun 16") + event_row(time, "USD"))),
                ElementsAre(expected("2025.06.16 00:00:00", "USD")))
        << "time: " << time;
  }
  // A row without any time cell must read like one whose time cell is empty, again without a
  // message.
  const std::string no_time_cell =
      "<tr class=\"fxit-eventrow\"><td class=\"fxst-td-currency\">NZD</td></tr>";
  EXPECT_THAT(events_of(table(date_row("Monday, Jun 16") + no_time_cell)),
              ElementsAre("2025.06.16 00:00:00|NZD||||||"));
  EXPECT_THAT(printed, IsEmpty());
}

TEST_F(WidgetRows, UnreadableDateOrTimeIsReportedAndTheRowKept) {
  struct Case {
    const char* date;
    const char* time;
  };
  // Each pair breaks one part of the expected form. "24:00" and "08:60" are out of range, "08"
  // lacks minutes, and "Mon" and "June" use the wrong length of name. "Jun 31" has a legal day
  // number but June ends at 30, and "Jun 123" has a digit too many. Text before or after the date
  // and time is refused too.
  const Case cases[] = {
      {"Monday, Jun 16", "Tentative"}, {"Monday, Jun 16", "8:30am"},
      {"Monday, Jun 16", "24:00"},     {"Monday, Jun 16", "08:60"},
      {"Monday, Jun 16", "08"},        {"Mon, Jun 16", "08:30"},
      {"Monday, June 16", "08:30"},    {"Monday Jun 16", "08:30"},
      {"Monday, Jun 0", "08:30"},      {"Monday, Jun 32", "08:30"},
      {"Monday, Jun 31", "08:30"},     {"Monday, Jun 123", "08:30"},
      {"Someday, Jun 16", "08:30"},    {"Monday, Jun 16 2025", "08:30"},
      {"x Monday, Jun 16", "08:30"},   {"Monday, Jun 16", "08:30 extra"},
      {"Monday,Jun 05", "08:30"},      {"Monday, Jun05", "08:30"},  // a blank needs white space
  };
  for (const Case& c : cases) {
    // Rebuilds the text the message quotes: the date cell, one blank, then the time cell. The
    // message check below depends on exactly this joining.
    const std::string datetime_str = std::string(c.date) + " " + c.time;
    SCOPED_TRACE(datetime_str);
    // Only the date value is lost; the other seven stay as sent, so a caller still gets the event.
    EXPECT_THAT(events_of(table(date_row(c.date) + event_row(c.time, "USD"))),
                ElementsAre(expected("", "USD")));
    // One bad row gives exactly one line. The ASSERT also guards the index into `printed` below.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_THAT(printed[0],
                ::testing::StartsWith("Error parsing datetime: " + datetime_str + ", "));
  }
}

TEST_F(WidgetRows, DateAndTimeReadingIsLenientWhereThePatternAllows) {
  struct Case {
    const char* date;
    const char* time;
    const char* written;
  };
  // Names match in either case, and one-digit days, hours and minutes are padded on output: "JUN
  // 6" becomes 06.06, "8:05" becomes 08:05:00 and "0:0" becomes 00:00:00. June 16, 2025 is a
  // Monday, so the "Friday" entry shows that a wrong weekday is accepted.
  const Case cases[] = {
      {"Monday, Jun 16", "08:30", "2025.06.16 08:30:00"},
      {"monday, jun 16", "8:05", "2025.06.16 08:05:00"},
      {"MONDAY, JUN 6", "23:59", "2025.06.06 23:59:00"},
      {"Monday, \u00a0Jun\t16", "0:0", "2025.06.16 00:00:00"},  // a blank is any white space
      {"Friday, Jun 16", "08:30", "2025.06.16 08:30:00"},       // weekday not compared
  };
  for (const Case& c : cases) {
    EXPECT_THAT(events_of(table(date_row(c.date) + event_row(c.time, "USD"))),
                ElementsAre(expected(c.written, "USD")))
        << c.date << " " << c.time;
  }
  EXPECT_THAT(printed, IsEmpty());
}

TEST_F(WidgetRows, OnlyRowsOfTheListedCurrenciesAreKept) {
  std::string rows = date_row("Monday, Jun 16");
  // The comparison is exact on the cell's joined, trimmed text. "usd" fails on case, "XAU" is not
  // listed, and "USD EUR" is not one code. The split "US" and "D" join to "USD", and " AUD " loses
  // its blanks, so those two rows survive.
  for (const char* currency : {"usd", "XAU", "", "USD EUR", "<span>US</span>D", " AUD "}) {
    rows += event_row("08:30", currency);
  }
  // Without a currency cell there is nothing to match the list, so the row is dropped although it
  // has the event class.
  rows += "<tr class=\"fxit-eventrow\"><td class=\"fxst-td-time\">09:00</td></tr>";  // no cell
  EXPECT_THAT(events_of(table(rows)), ElementsAre(expected("2025.06.16 08:30:00", "USD"),
                                                  expected("2025.06.16 08:30:00", "AUD")));
}

TEST_F(WidgetRows, OnlyRowsWithTheWholeClassNameAreEvents) {
  std::string rows = date_row("Monday, Jun 16");
  // The class attribute is a list of words separated by white space. A longer word that merely
  // contains the name does not match, nor does the name split in two by a blank. The tab in the
  // last entry separates words just as a blank would.
  for (const char* row_class :
       {"fxit-eventrow-x", "xfxit-eventrow", "", "fxit eventrow", "fxit-eventrow\tfxst-odd"}) {
    // The class text doubles as the event name, so a wrongly kept row identifies itself in the
    // failure output.
    rows += event_row("08:30", "USD", row_class, row_class);
  }
  // the class on a cell, not on the row, does not count
  rows += "<tr><td class=\"fxit-eventrow fxst-td-currency\">EUR</td></tr>";
  // The tab survives in the event name: white space inside a single piece of text is kept, and
  // just the ends are trimmed.
  EXPECT_THAT(events_of(table(rows)),
              ElementsAre(expected("2025.06.16 08:30:00", "USD", "fxit-eventrow\tfxst-odd")));
}

TEST_F(WidgetRows, CellValuesAreTheirJoinedText) {
  // Each piece of text is trimmed and the pieces are joined with nothing between them: "ECB",
  // "Rate" and "Decision" give "ECBRateDecision". The HTML comment splits the text but adds none.
  // Entities are decoded, so the no-break space trims to empty and the last cell shows "<K>". The
  // first flag wins: it has no title, so the country stays empty and the second flag's "Late" is
  // not used.
  const std::string row =
      "<tr class=\"fxit-eventrow\"><td class=\"fxst-td-time\"> 08:30 </td>"
      "<td class=\"fxst-td-currency\">\n  EUR\n</td>"
      "<td><b class=\"fxst-flag\"> <i>E</i>MU </b><b class=\"fxst-flag\" title=\"Late\">X</b>"
      "<a class=\"fxst-eventurl\">  ECB <!-- note --> Rate\n <em>Decision</em></a></td>"
      "<td class=\"fxst-td-act\">-0.5<span>%</span></td><td class=\"fxst-td-cons\">&nbsp;</td>"
      "<td class=\"fxst-td-prev\">1,234.5 &lt;K&gt;</td></tr>";
  EXPECT_THAT(events_of(table(date_row("Monday, Jun 16") + row)),
              ElementsAre("2025.06.16 08:30:00|EUR||EMU|ECBRateDecision|-0.5%||1,234.5 <K>"));
}

TEST_F(WidgetRows, RowsAndCellsOfNestedTablesAreReadToo) {
  // The outer row's cells include the nested table's; the nested row is a row of its own.
  const std::string row =
      "<tr class=\"fxit-eventrow\"><td class=\"fxst-td-time\">08:30</td>"
      "<td class=\"fxst-td-currency\">USD</td><td class=\"fxst-td-act\"><table>"
      "<tr class=\"fxit-eventrow\"><td class=\"fxst-td-currency\">EUR</td><td>1.5</td></tr>"
      "</table></td></tr>";
  // The outer row takes the first currency cell, its own USD, while its actual value swallows the
  // nested cells' text as "EUR1.5". The nested row inherits the carried date but not the outer
  // 08:30, so it lands at midnight. Events come in the order their rows open, which puts it before
  // the 09:00 row.
  EXPECT_THAT(events_of(table(date_row("Monday, Jun 16") + row + event_row("09:00", "GBP"))),
              ElementsAre("2025.06.16 08:30:00|USD||||EUR1.5||", "2025.06.16 00:00:00|EUR||||||",
                          expected("2025.06.16 09:00:00", "GBP")));
}

TEST_F(WidgetRows, RowsAndCellsLeftUnclosedEndWhereHtmlEndsThem) {
  // A new cell ends the open cell and a new row ends the open row. If cells ran on instead, the
  // date cell would take in the text of everything after it and no longer read as a date.
  const std::string rows =
      "<tr><td class=\"fxst-td-date\">Monday, Jan 05"
      "<tr class=\"fxit-eventrow\"><td class=\"fxst-td-time\">08:30"
      "<td class=\"fxst-td-currency\">USD<td><b class=\"fxst-flag\" title=\"United States\">US</b>"
      "<a class=\"fxst-eventurl\">CPI</a><td class=\"fxst-td-act\">0.3%"
      "<td class=\"fxst-td-cons\">0.2%<td class=\"fxst-td-prev\">0.1%"
      "<tr class=\"fxit-eventrow\"><td class=\"fxst-td-time\">09:00"
      "<td class=\"fxst-td-currency\">EUR";
  // The table is left open as well, so the last row ends with the page. That row has two cells,
  // hence six empty values.
  EXPECT_THAT(events_of("<table>" + rows, 2026y / January / 5),
              ElementsAre(expected("2026.01.05 08:30:00", "USD"), "2026.01.05 09:00:00|EUR||||||"));
}

TEST_F(WidgetRows, TablesNestedPastTheBoundAreReadAsPartOfTheirCell) {
  // Only the first levels of nesting are rows; deeper ones are the text of the last cell.
  std::string page = date_row("Monday, Jun 16");
  // Every level opens a table, a row and a cell and closes none of them, so the nesting is really
  // this deep. A reader that recursed once per level without a bound could run out of stack here.
  constexpr int depth = 20'000;
  for (int level = 0; level < depth; ++level)
    page += "<table><tr class=\"fxit-eventrow\"><td class=\"fxst-td-currency\">USD<td>";
  const std::vector<std::string> events = events_of(page);
  // Each level holds one event row, so the number of events equals the number of levels read as
  // rows.
  EXPECT_EQ(events.size(), fxcore::html::kMaxTableNesting);
  // The text beyond the bound falls into a cell without a class, which feeds no value. That is why
  // the deepest event read looks like all the others; having no time cell, they fall at midnight.
  for (const std::string& event : events)
    EXPECT_EQ(event, "2025.06.16 00:00:00|USD||||||");
}

TEST_F(WidgetRows, LongDateTextsAreReadButShownShortened) {
  // The run of 5000 blanks, like the tab and newline, counts as a single gap between the parts, so
  // length alone does not make a date unreadable.
  const std::string padded = "Monday," + std::string(5000, ' ') + "Jun\t\n 16";
  EXPECT_THAT(events_of(table(date_row(padded) + event_row("08:30", "USD"))),
              ElementsAre(expected("2025.06.16 08:30:00", "USD")));

  // Here the extra text follows the day directly, so the date cannot be read and the message has
  // to quote it.
  const std::string junk = "Monday, Jun 16" + std::string(5000, 'x');
  EXPECT_THAT(events_of(table(date_row(junk) + event_row("08:30", "USD"))),
              ElementsAre(expected("", "USD")));
  ASSERT_EQ(printed.size(), 1u);
  // The quote keeps the start of the text, where the useful part is, and marks the cut with "..."
  // before the comma that introduces the reason. The whole line stays under 400 characters
  // although the date cell holds over 5000.
  EXPECT_THAT(printed[0], ::testing::StartsWith("Error parsing datetime: Monday, Jun 16xxx"));
  EXPECT_THAT(printed[0], ::testing::HasSubstr("xxx..., "));
  EXPECT_LT(printed[0].size(), 400u);
}

TEST_F(WidgetRows, PageOrderAndDuplicatesAreKept) {
  // The times run 10:00, 08:00, 10:00 and the first and last rows are identical. A sort would move
  // the EUR row to the front and a removal of duplicates would leave two events.
  const std::string rows = date_row("Monday, Jun 16") + event_row("10:00", "USD") +
                           event_row("08:00", "EUR") + event_row("10:00", "USD");
  EXPECT_THAT(events_of(table(rows)), ElementsAre(expected("2025.06.16 10:00:00", "USD"),
                                                  expected("2025.06.16 08:00:00", "EUR"),
                                                  expected("2025.06.16 10:00:00", "USD")));
}

TEST_F(WidgetRows, RowsTakeTheYearNearestTheLocalDate) {
  const std::string week = table(date_row("Tuesday, Dec 31") + event_row("08:30", "USD") +
                                 date_row("Thursday, Jan 02") + event_row("08:30", "EUR"));
  // Both clock readings must give these same years. From January 3, 2025, the last December 31 is
  // 3 days back and the next one 362 days ahead, so 2024 is chosen. From December 30, 2024,
  // January 2 is nearest in 2025, again 3 days away.
  const std::vector<std::string> turn_of_year = {expected("2024.12.31 08:30:00", "USD"),
                                                 expected("2025.01.02 08:30:00", "EUR")};
  EXPECT_THAT(events_of(week, 2024y / December / 30), ElementsAreArray(turn_of_year));
  EXPECT_THAT(events_of(week, 2025y / January / 3), ElementsAreArray(turn_of_year));
  EXPECT_THAT(
      events_of(table(date_row("Friday, Jun 20") + event_row("08:30", "USD")), 2025y / June / 16),
      ElementsAre(expected("2025.06.20 08:30:00", "USD")));
}

TEST_F(WidgetRows, TwentyNinthOfFebruaryOnlyInALeapYear) {
  // The year is settled first and the day checked after. Read on March 1, 2025, the row takes
  // 2025, which has no February 29, and it is not moved back to 2024. The date is then left empty
  // and the reason printed.
  const std::string page = table(date_row("Thursday, Feb 29") + event_row("08:30", "USD"));
  EXPECT_THAT(events_of(page, 2024y / March / 1),
              ElementsAre(expected("2024.02.29 08:30:00", "USD")));
  EXPECT_THAT(printed, IsEmpty());
  EXPECT_THAT(events_of(page, 2025y / March / 1), ElementsAre(expected("", "USD")));
  EXPECT_THAT(printed, ElementsAre("Error parsing datetime: Thursday, Feb 29 08:30, day is out of "
                                   "range for month"));
}

// The range queries date their rows against the requested window, not against the clock.
class RangeRows : public brellin_test::StandInTest {};

TEST_F(RangeRows, RowsTakeTheYearOfTheRequestedWindow) {
  Brellin client = stand_in_client("key");
  // The clock is years away from the window on purpose: if it had any say in the year, these rows
  // would not come out in 2024 and 2025.
  client.set_clock(brellin_test::fixed_clock(2030y / July / 1));
  serve_page(table(date_row("Tuesday, Dec 31") + event_row("08:30", "USD") +
                   date_row("Thursday, Jan 02") + event_row("08:30", "EUR")));
  const std::vector<std::string> turn_of_year = {expected("2024.12.31 08:30:00", "USD"),
                                                 expected("2025.01.02 08:30:00", "EUR")};
  EXPECT_THAT(one_line_each(client.range("20241230", "20250105")), ElementsAreArray(turn_of_year));

  // A window of a whole year puts each row inside it.
  serve_page(table(date_row("Wednesday, Jan 01") + event_row("08:30", "USD") +
                   date_row("Wednesday, Dec 31") + event_row("08:30", "EUR")));
  // Measuring from one end of the window would fail here. December 31 lies one day before the
  // window's start and January 1 one day after its end, so each would be pulled into a
  // neighbouring year. The window as a whole has to decide.
  EXPECT_THAT(
      one_line_each(client.range("20250101", "20251231")),
      ElementsAre(expected("2025.01.01 08:30:00", "USD"), expected("2025.12.31 08:30:00", "EUR")));

  // This page stays in place for both queries below. Their windows come from the clock, yet both
  // contain February 29, 2024: `tomorrow` asks for that single day and `month` for the whole of
  // February.
  serve_page(table(date_row("Thursday, Feb 29") + event_row("00:00", "USD")));
  client.set_clock(brellin_test::fixed_clock(2024y / February / 28));
  EXPECT_THAT(one_line_each(client.tomorrow()),
              ElementsAre(expected("2024.02.29 00:00:00", "USD")));
  client.set_clock(brellin_test::fixed_clock(2024y / February / 10));
  EXPECT_THAT(one_line_each(client.month()), ElementsAre(expected("2024.02.29 00:00:00", "USD")));
}

}  // namespace
