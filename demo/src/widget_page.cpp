// The FX Street-like calendar widget table and the service reply that carries it.

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "dates.hpp"
#include "event_catalog.hpp"
#include "fxdemo/pages.hpp"
#include "html_text.hpp"
#include "random.hpp"

namespace fxdemo {
namespace {

using detail::Random;

constexpr std::uint64_t widget_stream = 0xF5'7EE7;

// Sort key of a widget time: "24h" first, unconfirmed times last.
int minutes_of(std::string_view time) {
  if (time == "24h")
    return -1;
  if (time.size() != 5 || time[2] != ':')
    return 24 * 60;
  return ((time[0] - '0') * 10 + (time[1] - '0')) * 60 + (time[3] - '0') * 10 + (time[4] - '0');
}

std::string two_digits(int value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// "8:30am" -> "08:30", "12:00pm" -> "12:00"; "All Day" -> "24h"; unconfirmed -> "Tentative" or
// "n/a".
std::string widget_time(const CalendarEvent& event) {
  if (event.time == "All Day")
    return "24h";
  if (event.time == "Tentative")
    return event.id % 2 == 0 ? "Tentative" : "n/a";
  const auto colon = event.time.find(':');
  int hour = std::stoi(event.time.substr(0, colon)) % 12;
  if (event.time.ends_with("pm"))
    hour += 12;
  return two_digits(hour) + ':' + event.time.substr(colon + 1, 2);
}

WidgetRow row_of(const CalendarEvent& event) {
  return WidgetRow{event.date,    widget_time(event), event.currency,
                   event.country, event.country_code, event.name,
                   event.actual,  event.forecast,     event.previous};
}

std::vector<WidgetRow> day_rows(Date date, std::uint32_t seed, std::optional<Date> today) {
  std::vector<WidgetRow> rows;
  for (const CalendarEvent& event : calendar_events(date, date, seed, today)) {
    rows.push_back(row_of(event));
  }
  const std::chrono::weekday weekday{std::chrono::sys_days{date}};
  if (weekday != std::chrono::Saturday && weekday != std::chrono::Sunday) {
    Random random =
        Random::from({seed, static_cast<std::uint64_t>(detail::day_number(date)), widget_stream});
    const auto minors = detail::minor_indicators();
    const int extra = random.between(1, 3);
    for (int index = 0; index < extra; ++index) {
      const bool released = !today || date < *today;
      CalendarEvent event = detail::make_event(random.pick(minors), date, released, random);
      rows.push_back(row_of(event));
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const WidgetRow& left, const WidgetRow& right) {
    return minutes_of(left.time) < minutes_of(right.time);
  });
  return rows;
}

std::string date_row_text(Date date) {
  std::string text(detail::weekday_name(date));
  text += ", ";
  text += detail::month_abbreviation(date.month());
  text += ' ';
  text += two_digits(static_cast<int>(static_cast<unsigned>(date.day())));
  return text;
}

void append_row(std::string& out, const WidgetRow& row, std::size_t index, bool volatility) {
  out += "    <tr class=\"fxst-tr-event fxit-eventrow ";
  out += index % 2 == 0 ? "fxst-oddRow" : "fxst-evenRow";
  out += "\">\n      <td class=\"fxst-td-time\">";
  detail::append_escaped(out, row.time);
  out += "</td>\n      <td class=\"fxst-td-country\"><b class=\"fxst-flag fxst-flag-";
  out += detail::lower_case(row.country_code);
  out += "\" title=\"";
  detail::append_escaped(out, row.country);
  out += "\">";
  detail::append_escaped(out, row.country_code);
  out += "</b></td>\n      <td class=\"fxst-td-currency\">";
  detail::append_escaped(out, row.currency);
  out +=
      "</td>\n      <td class=\"fxst-td-event\"><a class=\"fxst-eventurl\" "
      "href=\"/economic-calendar/event/";
  out += std::to_string(index + 1);
  out += "\" target=\"_blank\">";
  detail::append_escaped(out, row.event);
  out += "</a></td>\n";
  if (volatility) {
    out += "      <td class=\"fxst-td-vol\"><span class=\"fxst-vol fxst-vol-";
    out += std::to_string(1 + index % 3);
    out += "\"></span></td>\n";
  }
  out += "      <td class=\"fxst-td-act\">";
  detail::append_escaped(out, row.actual);
  out += "</td>\n      <td class=\"fxst-td-cons\">";
  detail::append_escaped(out, row.consensus);
  out += "</td>\n      <td class=\"fxst-td-prev\">";
  detail::append_escaped(out, row.previous);
  out += "</td>\n    </tr>\n";
}

}  // namespace

std::vector<WidgetRow> widget_events(Date first, Date last, std::uint32_t seed,
                                     std::optional<Date> today) {
  std::vector<WidgetRow> rows;
  if (!first.ok() || !last.ok())
    return rows;
  for (Date day = first; std::chrono::sys_days{day} <= std::chrono::sys_days{last};
       day = detail::add_days(day, 1)) {
    std::vector<WidgetRow> of_day = day_rows(day, seed, today);
    rows.insert(rows.end(), std::make_move_iterator(of_day.begin()),
                std::make_move_iterator(of_day.end()));
  }
  return rows;
}

std::string render_widget_page(Date first, Date last, std::span<const WidgetRow> rows,
                               bool volatility) {
  const std::string columns = volatility ? "8" : "7";
  std::string out;
  out.reserve(2048 + rows.size() * 700);
  out +=
      "<div class=\"fxs_widget fxs_widget_calendar\" data-culture=\"en-US\">\n"
      "<table class=\"fxst-table fxst-calendar\" cellspacing=\"0\">\n"
      "  <thead>\n"
      "    <tr class=\"fxst-thead\"><th>Time</th><th>Country</th><th>Currency</th><th>Event</th>";
  if (volatility)
    out += "<th>Vol.</th>";
  out += "<th>Actual</th><th>Consensus</th><th>Previous</th></tr>\n  </thead>\n  <tbody>\n";

  auto next = rows.begin();
  std::size_t index = 0;
  if (first.ok() && last.ok()) {
    for (Date day = first; std::chrono::sys_days{day} <= std::chrono::sys_days{last};
         day = detail::add_days(day, 1)) {
      out += "    <tr class=\"fxst-dateRow\"><td class=\"fxst-td-date\" colspan=\"";
      out += columns;
      out += "\">";
      out += date_row_text(day);
      out += "</td></tr>\n";
      for (; next != rows.end() && next->date == day; ++next) {
        append_row(out, *next, index++, volatility);
      }
    }
  }
  // Rows outside the window (or out of order) still show, under the last date row.
  for (; next != rows.end(); ++next)
    append_row(out, *next, index++, volatility);
  out += "  </tbody>\n</table>\n</div>\n";
  return out;
}

std::string widget_page(Date first, Date last, std::uint32_t seed, std::optional<Date> today) {
  return render_widget_page(first, last, widget_events(first, last, seed, today));
}

std::string widget_reply(std::string_view html) {
  using nlohmann::json;
  const json inner = {{"content", html}};
  const json outer = {{"content", inner.dump(-1, ' ', false, json::error_handler_t::replace)}};
  return outer.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace fxdemo
