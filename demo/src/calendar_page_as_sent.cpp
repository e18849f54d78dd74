// The calendar page as a plain fetch receives it: the table before the page's scripts ran, and
// the calendar's own copy of its events embedded as a script.

#include "calendar_page_as_sent.hpp"

#include <string>

#include "dates.hpp"
#include "html_text.hpp"

namespace fxdemo::detail {
namespace {

// `non_economic` breaks out of the switch and shares the grey return with any value outside the
// enumerators, so every path returns a class.
std::string_view impact_class(Impact impact) {
  switch (impact) {
    case Impact::high:
      return "icon--ff-impact-red";
    case Impact::medium:
      return "icon--ff-impact-ora";
    case Impact::low:
      return "icon--ff-impact-yel";
    case Impact::non_economic:
      break;
  }
  return "icon--ff-impact-gra";
}

// Gives the state script's `impactName`. It follows the same pattern as `impact_class`, so a new
// impact level needs a case in both; without one it would come out as "holiday" with a grey icon.
std::string_view impact_name(Impact impact) {
  switch (impact) {
    case Impact::high:
      return "high";
    case Impact::medium:
      return "medium";
    case Impact::low:
      return "low";
    case Impact::non_economic:
      break;
  }
  return "holiday";
}

// The day has no leading zero: 6 January 2026 gives "Jan 6".
std::string month_day(Date date) {
  return std::string(month_abbreviation(date.month())) + ' ' +
         std::to_string(static_cast<unsigned>(date.day()));
}

// "/calendar?day=jan6.2026#detail=42", as the site writes its detail addresses.
std::string detail_path(const CalendarEvent& event) {
  std::string path = "/calendar?day=";
  path += lower_case(month_abbreviation(event.date.month()));
  path += std::to_string(static_cast<unsigned>(event.date.day()));
  path += '.';
  path += std::to_string(static_cast<int>(event.date.year()));
  path += "#detail=";
  path += std::to_string(event.id);
  return path;
}

// A JavaScript string literal in double quotes; slashes escaped as the site does, which also
// keeps "</script>" out of the script.
void append_js_string(std::string& out, std::string_view text) {
  // The text is copied character by character, so a quote or backslash inside it cannot end the
  // literal early. For example, the three characters a/b are written as a\/b between quotes.
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '/':
        out += "\\/";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  out += '"';
}

// These labels are repeated on each row that carries them, while a clock time equal to the one
// above is left blank by `append_row`.
bool is_word_time(std::string_view time) {
  return time == "All Day" || time == "Tentative";
}

// Writes the events as JavaScript objects grouped by day. A day is opened when the date differs
// from that of the event above, so events of one date must be adjacent; a date that came back
// later would open a second day object.
void append_state(std::string& out, std::span<const CalendarEvent> events) {
  out +=
      "  <script type=\"text/javascript\">\n"
      "window.calendarComponentStates = window.calendarComponentStates || [];\n"
      "window.calendarComponentStates[1] = {\n  days: [";
  const CalendarEvent* above = nullptr;
  for (const CalendarEvent& event : events) {
    const bool first_of_day = above == nullptr || above->date != event.date;
    if (first_of_day) {
      // The previous day is closed only when a next one begins, which puts the comma between days
      // and none before the first.
      if (above != nullptr)
        out += "]},";
      out += "\n    {\"date\": ";
      append_js_string(out, std::string(weekday_abbreviation(event.date)) + " <span>" +
                                month_day(event.date) + "</span>");
      out += ", \"dateline\": ";
      // Days since 1970 times 86400 give the seconds at midnight UTC: 6 January 2026 is day 20459,
      // so 1767657600. `append_row` writes the same number in `data-day-dateline`, so the two must
      // change together.
      out += std::to_string(day_number(event.date) * 86400);
      out += ", \"events\": [";
    } else {
      out += ',';
    }
    out += "\n      {id: ";
    out += std::to_string(event.id);
    out += ", name: ";
    append_js_string(out, event.name);
    out += ", currency: ";
    append_js_string(out, event.currency);
    out += ", impactName: ";
    append_js_string(out, impact_name(event.impact));
    out += ", impactClass: ";
    append_js_string(out, std::string("icon ") + std::string(impact_class(event.impact)));
    out += ", timeLabel: ";
    append_js_string(out, event.time);
    out += ", actual: ";
    append_js_string(out, event.actual);
    out += ", forecast: ";
    append_js_string(out, event.forecast);
    out += ", previous: ";
    append_js_string(out, event.previous);
    out += ", revision: ";
    append_js_string(out, event.revised_from);
    out += ", actualBetterWorse: ";
    append_js_string(out, actual_mark(event));
    out += ", revisionBetterWorse: ";
    // Any revision is marked "worse", whatever the two figures are; `append_row` does the same
    // with its "revised worse" class.
    append_js_string(out, event.revised_from.empty() ? "" : "worse");
    out += ", url: ";
    append_js_string(out, detail_path(event));
    out += ", greyed: ";
    // An event counts as greyed once it has an actual figure, the same test that adds
    // `calendar__row--grey` in the table.
    out += event.actual.empty() ? "false" : "true";
    out += ", firstInDay: ";
    out += first_of_day ? "true" : "false";
    out += '}';
    above = &event;
  }
  // The last day has no successor to close it. With no events nothing was opened, and `days` stays
  // an empty list.
  if (above != nullptr)
    out += "]}";
  out += "\n  ],\n};\n  </script>\n";
}

// Leaves the flex box, form, table and tbody open: the rows come next, and `render_page_as_sent`
// writes the closing tags. An element added here needs its end tag there.
void append_head(std::string& out, std::span<const CalendarEvent> events) {
  out +=
      "<!DOCTYPE html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "  <meta charset=\"utf-8\">\n"
      "  <title>Forex Calendar | Forex Factory</title>\n"
      "  <link rel=\"stylesheet\" href=\"/static/css/site.min.css?v=20260104\">\n";
  append_state(out, events);
  out +=
      "</head>\n"
      "<body class=\"body body--calendar\">\n"
      "<section class=\"header\" id=\"header\">\n"
      "  <a class=\"header__logo\" href=\"/\"><span>Forex Factory</span></a>\n"
      "</section>\n"
      "<div class=\"sidebar\">\n"
      "  <table class=\"calendarmini__table\">\n"
      "    <tr><th>S</th><th>M</th><th>T</th><th>W</th><th>T</th><th>F</th><th>S</th></tr>\n"
      "    <tr>";
  // The small sidebar calendar has the fixed days 1 to 7 whatever the events are, so the page
  // holds another table ahead of the main one.
  for (int day = 1; day <= 7; ++day) {
    out += "<td class=\"calendarmini__cell\"><a href=\"#\">";
    out += std::to_string(day);
    out += "</a></td>";
  }
  out +=
      "</tr>\n"
      "  </table>\n"
      "</div>\n"
      "<div id=\"flexBox_flex_calendar_mainCal\" class=\"flexBox\">\n"
      "<form action=\"/calendar\" method=\"post\">\n"
      "<table class=\"calendar__table\">\n"
      "  <tbody>\n";
}

// Appends one event's row. `rows_of_day` is read only when `first_of_day` is set, because only
// that row carries the date cell.
void append_row(std::string& out, const CalendarEvent& event, std::size_t rows_of_day,
                bool first_of_day, bool alt_day, bool same_time_as_above) {
  const std::string id = std::to_string(event.id);
  out += "    <tr class=\"calendar__row";
  if (first_of_day)
    out += " calendar__row--new-day";
  if (!event.actual.empty())
    out += " calendar__row--grey";
  if (alt_day)
    out += " calendar__row--alt";
  out += "\" data-event-id=\"";
  out += id;
  // The closing quote of whichever attribute comes last is written after this block, so both paths
  // end in a well-formed tag.
  if (first_of_day) {
    out += "\" data-day-dateline=\"";
    out += std::to_string(day_number(event.date) * 86400);
  }
  out += "\">\n";
  if (first_of_day) {
    // The date cell spans all rows of its day. With three events the first row has ten cells and a
    // rowspan of 3, and the other two rows have nine cells, starting at the time.
    out += "      <td class=\"calendar__cell calendar__date\" rowspan=\"";
    out += std::to_string(rows_of_day);
    out += "\"><span class=\"date\">";
    out += weekday_abbreviation(event.date);
    out += " <span>";
    out += month_day(event.date);
    out += "</span></span></td>\n";
  }
  out += "      <td class=\"calendar__cell calendar__time\">";
  // The cell itself is written even when the time is left out, so the columns after it keep their
  // place.
  if (!same_time_as_above || is_word_time(event.time)) {
    out += "<div><span>";
    out += event.time;
    out += "</span></div>";
  }
  out += "</td>\n      <td class=\"calendar__cell calendar__currency\"><span>";
  out += event.currency;
  out += "</span></td>\n      <td class=\"calendar__cell calendar__impact\"><span class=\"icon ";
  out += impact_class(event.impact);
  out +=
      "\"></span></td>\n"
      "      <td class=\"calendar__cell calendar__event\"><div "
      "class=\"calendar__event-title-wrapper\"><span class=\"calendar__event-title\">";
  append_escaped(out, event.name);
  out +=
      "</span></div></td>\n"
      "      <td class=\"calendar__cell calendar__sub\"><span class=\"calendar__alert\" "
      "data-event-alert=\"";
  out += id;
  out +=
      "\"></span></td>\n"
      "      <td class=\"calendar__cell calendar__detail\"><a class=\"calendar__detail-link\">"
      "</a></td>\n"
      "      <td class=\"calendar__cell calendar__actual\">";
  if (!event.actual.empty()) {
    const std::string_view mark = actual_mark(event);
    out += "<span class=\"";
    out += mark;
    out += "\">";
    append_escaped(out, event.actual);
    out += "</span>";
  }
  out += "</td>\n      <td class=\"calendar__cell calendar__forecast\">";
  append_escaped(out, event.forecast);
  out += "</td>\n      <td class=\"calendar__cell calendar__previous\">";
  // `revised_from` only decides the markup here. The cell shows `previous` either way, and the
  // older figure appears only in the state script.
  if (event.revised_from.empty()) {
    append_escaped(out, event.previous);
  } else {
    out += "<span class=\"revised worse\">";
    append_escaped(out, event.previous);
    out += "<img src=\"/static/img/caret.png\" alt=\"\"></span>";
  }
  out += "</td>\n    </tr>\n";
}

}  // namespace

std::string render_page_as_sent(std::span<const CalendarEvent> events) {
  std::string out;
  // An estimate that saves reallocations, not a limit: ten events reserve 20096 bytes, and the
  // string still grows if the page is longer.
  out.reserve(4096 + events.size() * 1600);
  append_head(out, events);
  // Flipped before each day is written, so the first day is plain and the second is the first to
  // get the alternate class.
  bool alt_day = true;
  for (std::size_t k = 0; k < events.size();) {
    const Date day = events[k].date;
    std::size_t end = k;
    // Finds the end of the run of events sharing this date. With dates 5, 5, 6 the first run is
    // rows 0 to 1 and the second is row 2. The run always holds `events[k]` itself, so the outer
    // loop moves on.
    while (end < events.size() && events[end].date == day)
      ++end;
    alt_day = !alt_day;
    out +=
        "    <tr class=\"calendar__row calendar__row--day-breaker\"><td colspan=\"10\" "
        "class=\"calendar__cell\">";
    out += weekday_abbreviation(day);
    out += " <span>";
    out += month_day(day);
    out += "</span></td></tr>\n";
    // `row > k` keeps `events[row - 1]` inside the day, so the first row shows its time even when
    // the previous day ended on the same one.
    for (std::size_t row = k; row < end; ++row)
      append_row(out, events[row], end - k, row == k, alt_day,
                 row > k && events[row - 1].time == events[row].time);
    k = end;
  }
  out +=
      "  </tbody>\n"
      "</table>\n"
      "</form>\n"
      "</div>\n"
      "</body>\n"
      "</html>\n";
  return out;
}

}  // namespace fxdemo::detail
