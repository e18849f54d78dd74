// Calendar pages shaped as the site sends them (the table as a plain fetch receives it, with the
// calendar's state embedded in a script) and as its scripts leave them (rendered), read into rich
// events field by field; the embedded state missing, broken, hostile or disagreeing with the
// table; and the calendar table found by its class behind a sidebar's month calendar.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "fxcore/calendar_event.hpp"
#include "kelo/calendar_events.hpp"
#include "kelo/kelo.hpp"

namespace {

using namespace std::chrono_literals;
using fxcore::CalendarEvent;
using fxcore::Figure;
using fxcore::Impact;
using fxcore::Outcome;
using std::chrono::year_month_day;

constexpr year_month_day kReference = 2025y / 4 / 8;

// The sidebar's small month calendar, which comes before the calendar in the document.
const std::string kSidebar =
    "<div class=\"sidebar\"><table class=\"calendarmini__table\"><tr>"
    "<td class=\"calendarmini__day\">7</td><td class=\"calendarmini__day--today\">8</td>"
    "</tr></table></div>";

// The calendar as a plain fetch receives it: a day-breaker row, a date cell spanning the day's
// rows, icons without titles, an untitled revised figure, a detail link without an address, an
// alert cell whose markup holds the word "event", grey (past) and alt rows.
const std::string kTableAsSent =
    "<table class=\"calendar__table\">"
    "<tr class=\"calendar__row calendar__row--day-breaker\"><td colspan=\"10\" "
    "class=\"calendar__cell\">Tue <span>Apr 8</span></td></tr>"
    "<tr class=\"calendar__row calendar__row--new-day calendar__row--grey\" "
    "data-event-id=\"141677\" data-day-dateline=\"1744070400\">"
    "<td class=\"calendar__cell calendar__date\" rowspan=\"3\"><span class=\"date\">Tue "
    "<span>Apr 8</span></span></td>"
    "<td class=\"calendar__cell calendar__time\"><div><span>8:30am</span></div></td>"
    "<td class=\"calendar__cell calendar__currency\"><span>USD</span></td>"
    "<td class=\"calendar__cell calendar__impact\"><span class=\"icon icon--ff-impact-red\">"
    "</span></td>"
    "<td class=\"calendar__cell calendar__event event\"><div "
    "class=\"calendar__event-title-wrapper\"><span class=\"calendar__event-title\">CPI m/m</span>"
    "</div></td>"
    "<td class=\"calendar__cell calendar__sub\"><span class=\"calendar__alert\" "
    "data-event-alert=\"1\"></span></td>"
    "<td class=\"calendar__cell calendar__detail\"><a class=\"calendar__detail-link\" "
    "title=\"Open Detail\"></a></td>"
    "<td class=\"calendar__cell calendar__actual\"><span class=\"better\">0.4%</span></td>"
    "<td class=\"calendar__cell calendar__forecast\"><span>0.3%</span></td>"
    "<td class=\"calendar__cell calendar__previous\"><span class=\"revised worse\">0.2%<img "
    "src=\"/caret.png\" alt=\"\"></span></td></tr>"
    "<tr class=\"calendar__row calendar__row--grey\" data-event-id=\"141678\">"
    "<td class=\"calendar__cell calendar__time\"></td>"
    "<td class=\"calendar__cell calendar__currency\"><span>USD</span></td>"
    "<td class=\"calendar__cell calendar__impact\"><span class=\"icon icon--ff-impact-yel\">"
    "</span></td>"
    "<td class=\"calendar__cell calendar__event event\"><span class=\"calendar__event-title\">"
    "Core CPI m/m</span></td>"
    "<td class=\"calendar__cell calendar__detail\"><a class=\"calendar__detail-link\"></a></td>"
    "<td class=\"calendar__cell calendar__actual\"></td>"
    "<td class=\"calendar__cell calendar__forecast\">0.3%</td>"
    "<td class=\"calendar__cell calendar__previous\">0.1%</td></tr>"
    "<tr class=\"calendar__row calendar__row--alt\" data-event-id=\"141679\">"
    "<td class=\"calendar__cell calendar__time\">Day 1</td>"
    "<td class=\"calendar__cell calendar__currency\">All</td>"
    "<td class=\"calendar__cell calendar__impact\"><span class=\"icon icon--ff-impact-gra\">"
    "</span></td>"
    "<td class=\"calendar__cell calendar__event event\"><span class=\"calendar__event-title\">"
    "OPEC Meetings</span></td>"
    "<td class=\"calendar__cell calendar__detail\"><a class=\"calendar__detail-link\"></a></td>"
    "<td class=\"calendar__cell calendar__actual\"></td>"
    "<td class=\"calendar__cell calendar__forecast\"></td>"
    "<td class=\"calendar__cell calendar__previous\"></td></tr>"
    "</table>";

// The embedded state of the same three events, in the site's JavaScript (unquoted and single-
// quoted keys, escaped slashes, a trailing comma).
const std::string kState =
    "window.calendarComponentStates = window.calendarComponentStates || [];\n"
    "window.calendarComponentStates[1] = {\n"
    "  days: [{\"date\": \"Tue <span>Apr 8<\\/span>\", dateline: 1744070400, events: [\n"
    "    {id: 141677, 'name': 'CPI m\\/m', currency: \"USD\", impactName: \"high\",\n"
    "     impactClass: \"icon--ff-impact-red\", timeLabel: \"8:30am\", actual: \"0.4%\",\n"
    "     forecast: \"0.3%\", previous: \"0.2%\", revision: \"0.1%\", actualBetterWorse: "
    "\"better\",\n"
    "     revisionBetterWorse: \"worse\", url: \"\\/calendar?day=apr8.2025#detail=141677\",\n"
    "     greyed: true, firstInDay: true},\n"
    "    {id: 141678, name: \"Core CPI m\\/m\", currency: \"USD\", impactName: \"low\",\n"
    "     timeLabel: \"\", actual: \"\", forecast: \"0.3%\", previous: \"0.1%\", revision: \"\",\n"
    "     url: \"\\/calendar?day=apr8.2025#detail=141678\"},\n"
    "    {id: 141679, name: \"OPEC Meetings\", currency: \"All\", impactName: \"holiday\",\n"
    "     timeLabel: \"Day 1\", url: \"\\/calendar?day=apr8.2025#detail=141679\"},\n"
    "  ]}],\n"
    "};\n";

std::string as_sent(const std::string& state, bool sections = false) {
  std::string page = "<html><head><script>" + state + "</script></head><body>";
  if (sections)
    page += "<section class=\"header\">menu</section><section class=\"content\">";
  page += kSidebar + "<div id=\"flexBox_flex_calendar_mainCal\"><form>" + kTableAsSent +
          "</form></div>";
  if (sections)
    page += "</section>";
  return page + "</body></html>";
}

// The page after its scripts ran: titled icons and revision, detail links with an address, no
// embedded state, the usual two sections.
std::string rendered() {
  return "<html><body><section>menu</section><section><table class=\"calendar__table\">"
         "<tr class=\"calendar__row\" data-event-id=\"141677\">"
         "<td class=\"calendar__cell calendar__date\">Tue <span>Apr 8</span></td>"
         "<td class=\"calendar__cell calendar__time\">8:30am</td>"
         "<td class=\"calendar__cell calendar__currency\">USD</td>"
         "<td class=\"calendar__cell calendar__impact\"><span class=\"icon\" title=\"High Impact "
         "Expected\"></span></td>"
         "<td class=\"calendar__cell calendar__event event\">CPI m/m</td>"
         "<td class=\"calendar__cell calendar__detail\"><a "
         "href=\"/calendar?day=apr8.2025#detail=141677\">open</a></td>"
         "<td class=\"calendar__cell calendar__actual\"><span class=\"better\">0.4%</span></td>"
         "<td class=\"calendar__cell calendar__forecast\">0.3%</td>"
         "<td class=\"calendar__cell calendar__previous\"><span class=\"revised worse\" "
         "title=\"Revised from 0.1%\">0.2%</span></td></tr>"
         "<tr class=\"calendar__row\">"
         "<td class=\"calendar__cell calendar__time\">Tentative</td>"
         "<td class=\"calendar__cell calendar__currency\">EUR</td>"
         "<td class=\"calendar__cell calendar__impact\"><span class=\"icon\" title=\"Med Impact "
         "Expected\"></span></td>"
         "<td class=\"calendar__cell calendar__event event\">ECB President Speaks</td>"
         "</tr></table></section></body></html>";
}

Figure figure(std::string text, std::optional<double> value = std::nullopt, std::string unit = "",
              Outcome mark = Outcome::none) {
  return Figure{std::move(text), value, std::move(unit), mark};
}

constexpr std::string_view kSite = "https://www.forexfactory.com";

CalendarEvent cpi() {
  CalendarEvent event;
  event.id = "141677";
  event.date = 2025y / 4 / 8;
  event.time_of_day = 8h + 30min;
  event.time_text = "8:30am";
  event.currency = "USD";
  event.name = "CPI m/m";
  event.impact = Impact::high;
  event.actual = figure("0.4%", 0.4, "%", Outcome::better);
  event.forecast = figure("0.3%", 0.3, "%");
  event.previous = figure("0.2%", 0.2, "%", Outcome::worse);
  event.previous_revised_from = "0.1%";
  event.detail_url = std::string(kSite) + "/calendar?day=apr8.2025#detail=141677";
  return event;
}

CalendarEvent core_cpi() {
  CalendarEvent event;
  event.id = "141678";
  event.date = 2025y / 4 / 8;
  event.time_of_day = 8h + 30min;  // carried from the row above
  event.time_text = "8:30am";
  event.currency = "USD";
  event.name = "Core CPI m/m";
  event.impact = Impact::low;
  event.forecast = figure("0.3%", 0.3, "%");
  event.previous = figure("0.1%", 0.1, "%");
  event.detail_url = std::string(kSite) + "/calendar?day=apr8.2025#detail=141678";
  return event;
}

CalendarEvent opec() {
  CalendarEvent event;
  event.id = "141679";
  event.date = 2025y / 4 / 8;
  event.time_text = "Day 1";
  event.currency = "All";
  event.name = "OPEC Meetings";
  event.impact = Impact::non_economic;
  event.detail_url = std::string(kSite) + "/calendar?day=apr8.2025#detail=141679";
  return event;
}

void expect_same_events(const fxcore::CalendarEvents& actual,
                        const fxcore::CalendarEvents& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < actual.size(); ++k) {
    SCOPED_TRACE("event " + std::to_string(k) + " " + expected[k].name);
    const CalendarEvent& a = actual[k];
    const CalendarEvent& e = expected[k];
    EXPECT_EQ(a.id, e.id);
    EXPECT_EQ(a.date, e.date);
    EXPECT_EQ(a.time_of_day, e.time_of_day);
    EXPECT_EQ(a.time_text, e.time_text);
    EXPECT_EQ(a.currency, e.currency);
    EXPECT_EQ(a.name, e.name);
    EXPECT_EQ(a.impact, e.impact);
    for (const auto& [got, want] :
         {std::pair{&a.actual, &e.actual}, std::pair{&a.forecast, &e.forecast},
          std::pair{&a.previous, &e.previous}}) {
      EXPECT_EQ(got->text, want->text);
      EXPECT_EQ(got->value, want->value);
      EXPECT_EQ(got->unit, want->unit);
      EXPECT_EQ(got->mark, want->mark);
    }
    EXPECT_EQ(a.previous_revised_from, e.previous_revised_from);
    EXPECT_EQ(a.detail_url, e.detail_url);
  }
}

// What a page read from its table alone gives: no revision, detail addresses made from the ids.
fxcore::CalendarEvents table_alone() {
  fxcore::CalendarEvents events = {cpi(), core_cpi(), opec()};
  events[0].previous_revised_from.clear();
  return events;
}

struct PageCase {
  std::string shape;
  std::string html;
  fxcore::CalendarEvents expected;
};

TEST(LivePages, EachShapeReadsAsTheTraderSeesIt) {
  std::string hostile_state = "window.calendarComponentStates[1] = {days: [";
  hostile_state += std::string(5000, '[') + "{id: 1}";  // never closed, far past the nesting cap
  CalendarEvent rendered_speech;
  rendered_speech.date = 2025y / 4 / 8;
  rendered_speech.time_text = "Tentative";
  rendered_speech.currency = "EUR";
  rendered_speech.name = "ECB President Speaks";
  rendered_speech.impact = Impact::medium;  // "Med Impact Expected"
  CalendarEvent rendered_cpi = cpi();
  rendered_cpi.detail_url = std::string(kSite) + "/calendar?day=apr8.2025#detail=141677";

  const std::vector<PageCase> cases = {
      {"as sent, no sections, sidebar calendar first",
       as_sent(kState),
       {cpi(), core_cpi(), opec()}},
      {"as sent, in the second section", as_sent(kState, true), {cpi(), core_cpi(), opec()}},
      {"rendered", rendered(), {rendered_cpi, rendered_speech}},
      {"embedded state missing", as_sent(""), table_alone()},
      {"embedded state broken", as_sent(kState.substr(0, kState.size() - 40)), table_alone()},
      {"embedded state nested past the cap", as_sent(hostile_state), table_alone()},
  };
  for (const PageCase& page : cases) {
    SCOPED_TRACE(page.shape);
    expect_same_events(
        kelo::read_calendar_events(page.html, kReference, "https://www.forexfactory.com/calendar"),
        page.expected);
  }
}

TEST(LivePages, TheTableWinsForFiguresAndTheStateFillsWhatItLacks) {
  // The state disagrees on the actual, the forecast, the impact and the time; it holds a detail
  // address of its own. The row has no forecast cell and no time cell.
  const std::string table =
      "<table class=\"calendar__table\"><tr class=\"calendar__row\" data-event-id=\"9\">"
      "<td class=\"calendar__cell calendar__date\">Wed <span>Apr 9</span></td>"
      "<td class=\"calendar__cell calendar__currency\">GBP</td>"
      "<td class=\"calendar__cell calendar__impact\"><span class=\"icon icon--ff-impact-ora\">"
      "</span></td>"
      "<td class=\"calendar__cell calendar__event event\">GDP m/m</td>"
      "<td class=\"calendar__cell calendar__actual\">0.5%</td>"
      "<td class=\"calendar__cell calendar__previous\">-0.1%</td></tr></table>";
  const std::string state =
      "window.calendarComponentStates[2] = {days: [{date: 'Wed <span>Apr 9</span>', events: ["
      "{id: '9', name: 'GDP m/m', currency: 'GBP', impactClass: 'icon--ff-impact-red', "
      "timeLabel: '2:00am', actual: '0.9%', forecast: '0.1%', previous: '-0.1%', revision: "
      "'-0.2%', url: 'https://www.forexfactory.com/calendar?day=apr9.2025#detail=9'}]}]};";
  const auto events = kelo::read_calendar_events(
      "<html><body><script>" + state + "</script>" + table + "</body></html>", kReference);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].actual.text, "0.5%");    // the visible text
  EXPECT_EQ(events[0].forecast.text, "0.1%");  // no such cell in the row
  EXPECT_EQ(events[0].impact, Impact::medium);
  EXPECT_EQ(events[0].time_text, "2:00am");
  EXPECT_EQ(events[0].time_of_day, std::chrono::minutes(2h));
  EXPECT_EQ(events[0].previous_revised_from, "-0.2%");
  EXPECT_EQ(events[0].detail_url, "https://www.forexfactory.com/calendar?day=apr9.2025#detail=9");

  // Without ids, the events pair by currency and name, in order.
  std::string without_ids = table;
  without_ids.replace(without_ids.find(" data-event-id=\"9\""), 18, "");
  const auto by_name = kelo::read_calendar_events(
      "<html><body><script>" + state + "</script>" + without_ids + "</body></html>", kReference);
  ASSERT_EQ(by_name.size(), 1u);
  EXPECT_EQ(by_name[0].id, "9");
  EXPECT_EQ(by_name[0].previous_revised_from, "-0.2%");
}

// A page laid out without sections whose first table is the sidebar's month calendar: the
// records come from the calendar table (its class) after the usual warning, not from the sidebar.
TEST(LivePages, RecordsFindTheCalendarBehindASidebarCalendar) {
  kelo::ForexFactory client("key");
  std::vector<std::string> printed;
  client.set_message_listener([&printed](std::string_view line) { printed.emplace_back(line); });
  const kelo::Records records = client.parse_soup_data(as_sent(""));
  EXPECT_THAT(printed, testing::ElementsAre(
                           "Warning: Less than 2 sections found. Looking for table directly."));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].at("Date"), fxcore::Value("Tue Apr 8"));
  EXPECT_EQ(records[1].at("Date"), fxcore::Value("Tue Apr 8"));  // the rowspan's later rows
  EXPECT_EQ(records[1].at("Time"), fxcore::Value("8:30am"));
  EXPECT_EQ(records[2].at("Name"), fxcore::Value("OPEC Meetings"));
  EXPECT_EQ(records[2].at("Time"), fxcore::Value("Day 1"));
  EXPECT_EQ(records[0].at("Previous"), fxcore::Value(0.2));
}

TEST(LivePages, TimeTextsThatAreNoClockTime) {
  for (const std::string text : {"Day 1", "9th-14th", "Oct 17th", "All Day", "Tentative"}) {
    SCOPED_TRACE(text);
    std::string page = as_sent("");
    page.replace(page.find(">Day 1<"), 7, ">" + text + "<");
    const auto events = kelo::read_calendar_events(page, kReference);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].time_text, text);
    EXPECT_FALSE(events[2].time_of_day);
    EXPECT_EQ(events[2].date, year_month_day(2025y / 4 / 8));  // "Oct 17th" names no day here
  }
}

}  // namespace
