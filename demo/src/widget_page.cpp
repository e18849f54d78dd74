// The FX Street-like calendar widget table and the service reply that carries it.

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "dates.hpp"
#include "event_catalog.hpp"
#include "fxdemo/pages.hpp"
#include "html_text.hpp"
#include "random.hpp"

namespace fxdemo {
namespace {

using detail::Indicator;
using detail::Random;

// Last part of the seed for a day's extra rows. Changing it changes which extra releases a given
// seed and day produce.
constexpr std::uint64_t widget_stream = 0xF5'7EE7;

// Sort key of a widget time: "24h" first, unconfirmed times last.
int minutes_of(std::string_view time) {
  // The results bracket the clock: -1 lies before "00:00" (0), and 24 * 60 = 1440 lies after
  // "23:59" (1439).
  if (time == "24h")
    return -1;
  if (time.size() != 5 || time[2] != ':')
    return 24 * 60;
  // The check above looks at length and colon, not at the digits, so callers must pass digits
  // around the colon. "13:30" gives 13 * 60 + 30 = 810.
  return ((time[0] - '0') * 10 + (time[1] - '0')) * 60 + (time[3] - '0') * 10 + (time[4] - '0');
}

// Holds for 0 to 99: 7 gives "07". A larger value would yield a character that is not a digit.
std::string two_digits(int value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// "8:30am" -> "08:30", "12:00pm" -> "12:00"; "All Day" -> "24h"; unconfirmed -> "Tentative" or
// "n/a".
std::string widget_time(const CalendarEvent& event) {
  if (event.time == "All Day")
    return "24h";
  // The id's parity picks the word, not a random draw, so an event keeps the same one on each
  // call.
  if (event.time == "Tentative")
    return event.id % 2 == 0 ? "Tentative" : "n/a";
  const auto colon = event.time.find(':');
  // The remainder turns hour 12 into 0 before "pm" adds its 12: "12:30am" gives "00:30", "12:00pm"
  // gives "12:00" and "1:05pm" gives "13:05". Any text that gets this far must start with a
  // number, or std::stoi throws.
  int hour = std::stoi(event.time.substr(0, colon)) % 12;
  if (event.time.ends_with("pm"))
    hour += 12;
  return two_digits(hour) + ':' + event.time.substr(colon + 1, 2);
}

// Seeds the draws for the second site's habits: per event in widget_row, and per day, after
// widget_stream, in day_rows.
constexpr std::uint64_t habit_stream = 0x4AB1'75;

struct Rewrite {
  std::string_view from;
  std::string_view to;
};

// The widget's words for the calendar's, tried in order on the whole name.
constexpr std::array<Rewrite, 16> rewrites = {{
    {"German ", ""},
    {"French ", ""},
    {"Italian ", ""},
    {"Non-Farm Employment Change", "Nonfarm Payrolls"},
    {"Unemployment Claims", "Initial Jobless Claims"},
    {"Core CPI", "Consumer Price Index ex Food & Energy"},
    {"CPI", "Consumer Price Index"},
    {"PPI", "Producer Price Index"},
    {"GDP", "Gross Domestic Product"},
    {"Core PCE Price Index", "Core Personal Consumption Expenditures - Price Index"},
    {"UoM", "Michigan"},
    {"Gov Speaks", "Governor Speech"},
    {"Speaks", "Speech"},
    {" m/m", " (MoM)"},
    {" y/y", " (YoY)"},
    {" q/q", " (QoQ)"},
}};

// The stages the calendar writes in front and the widget after the name.
constexpr std::array<std::string_view, 3> stage_words = {"Flash Estimate ", "Prelim ", "Flash "};

// The widget's name for a calendar event: its own words for the common abbreviations, the
// period in brackets, the stage last, the country left to the flag.
std::string widget_name(std::string_view calendar_name) {
  std::string name(calendar_name);
  bool preliminary = false;
  // The longer "Flash Estimate " has to be tried before "Flash ", which would otherwise leave
  // "Estimate" behind in the name.
  for (const std::string_view stage : stage_words) {
    if (const auto at = name.find(stage); at != std::string::npos) {
      name.erase(at, stage.size());
      preliminary = true;
    }
    // "Core CPI Flash Estimate y/y": the stage may stand before the period too.
    const std::string inner = " " + std::string(stage.substr(0, stage.size() - 1));
    // This also catches a stage that ends the name with no space after it: "GDP Flash" becomes
    // "GDP", and "Prelim" is added at the end.
    if (const auto at = name.find(inner); at != std::string::npos) {
      name.erase(at, inner.size());
      preliminary = true;
    }
  }
  // Each rule works on the result of the earlier ones and replaces the first match, so the table's
  // order matters: "Core CPI" must come before "CPI", and "Gov Speaks" before "Speaks". "German
  // Prelim CPI m/m" has lost its stage by now and becomes "CPI m/m", then "Consumer Price Index
  // (MoM)", and finally gets " Prelim".
  for (const Rewrite& rewrite : rewrites) {
    if (const auto at = name.find(rewrite.from); at != std::string::npos)
      name.replace(at, rewrite.from.size(), rewrite.to);
  }
  if (preliminary)
    name += " Prelim";
  return name;
}

WidgetRow row_of(const CalendarEvent& event) {
  // An empty title means there is no special one for this event, and the general rewriting in
  // widget_name takes over.
  std::string name = detail::fx_street_title(event.currency, event.name, event.date);
  if (name.empty())
    name = widget_name(event.name);
  // The values are matched to WidgetRow's fields by position, so this order must follow the
  // struct's declaration.
  return WidgetRow{event.date,         widget_time(event), event.currency, event.country,
                   event.country_code, std::move(name),    event.actual,   event.forecast,
                   event.previous,     event.id,           event.impact};
}

// "13:30" moved `minutes` later, when that stays within the day.
std::string later_time(const std::string& time, int minutes) {
  const int at = minutes_of(time);
  // The length test is what keeps "24h" unchanged: its key of -1 plus 60 would pass as a time of
  // day. "13:30" plus 60 gives "14:30", while "23:30" would reach 1470 and stays as it is.
  if (time.size() != 5 || at + minutes >= 24 * 60)
    return time;
  return two_digits((at + minutes) / 60) + ':' + two_digits((at + minutes) % 60);
}

// The widget's row for a calendar event, with the disagreements of a second site; nothing when
// the widget leaves the event out.
std::optional<WidgetRow> widget_row(const CalendarEvent& event, std::uint32_t seed) {
  // Seeding by event id makes the disagreements belong to the event, whatever range of days is
  // asked for.
  Random random = Random::from({seed, event.id, habit_stream});
  // The three draws are made up front in a fixed order, and moved_figure goes on with the same
  // generator. Reordering them, or drawing conditionally, changes the results for existing seeds.
  const bool missing = random.chance(2);
  const bool later = random.chance(1);
  const bool other_consensus = random.chance(3);
  if (missing)
    return std::nullopt;
  WidgetRow row = row_of(event);
  if (later)
    row.time = later_time(row.time, 60);
  if (other_consensus) {
    if (const Indicator* indicator = detail::find_calendar_indicator(event.currency, event.name)) {
      const std::string moved = detail::moved_figure(*indicator, row.consensus, 0.5, random);
      if (moved != row.consensus)
        row.consensus = moved;
    }
  }
  return row;
}

// Which releases are out: by `today` alone (events after it are to come), or by the clock.
struct WidgetMoment {
  // The callers set at most one of these two. With neither set, everything counts as released.
  std::optional<Date> today;
  std::optional<std::chrono::local_seconds> now;

  bool released(Date date, int minutes) const {
    // A release due exactly at `now` is already out. Both sides are local times, so `now` must be
    // on the same clock as the indicator's minutes.
    if (now)
      return *now >= std::chrono::local_days{date} + std::chrono::minutes{minutes};
    // The comparison is strict: without a clock, a release dated `today` itself still counts as to
    // come.
    return !today || date < *today;
  }
};

// Builds one day in three steps: the calendar's events as widget_row alters or drops them, then on
// weekdays releases the calendar lacks, then a sort by time. It depends on no other day, so a day
// looks the same within any range.
std::vector<WidgetRow> day_rows(Date date, std::uint32_t seed, const WidgetMoment& moment) {
  std::vector<WidgetRow> rows;
  const auto events = moment.now ? calendar_events_at(date, date, *moment.now, seed)
                                 : calendar_events(date, date, seed, moment.today);
  for (const CalendarEvent& event : events) {
    if (auto row = widget_row(event, seed))
      rows.push_back(std::move(*row));
  }
  const std::chrono::weekday weekday{std::chrono::sys_days{date}};
  if (weekday != std::chrono::Saturday && weekday != std::chrono::Sunday) {
    Random random =
        Random::from({seed, static_cast<std::uint64_t>(detail::day_number(date)), widget_stream});
    const auto minors = detail::minor_indicators();
    const int extra = random.between(1, 3);
    for (int index = 0; index < extra; ++index) {
      const Indicator& indicator = random.pick(minors);
      CalendarEvent event =
          detail::make_event(indicator, date, moment.released(date, indicator.minutes), random);
      rows.push_back(row_of(event));
      // Overwrites the id that row_of copied, so that the row does not point to a calendar event.
      rows.back().calendar_id = 0;
    }
    // A separate generator, so that this chance and pick neither depend on nor disturb the draws
    // for the extra rows above.
    Random own = Random::from(
        {seed, static_cast<std::uint64_t>(detail::day_number(date)), widget_stream, habit_stream});
    if (own.chance(60)) {
      const Indicator& indicator = own.pick(detail::widget_only_indicators());
      CalendarEvent event =
          detail::make_event(indicator, date, moment.released(date, indicator.minutes), own);
      rows.push_back(row_of(event));
      rows.back().calendar_id = 0;
    }
  }
  // Sorting comes last because widget_row may have moved a time. Being stable, it keeps calendar
  // rows ahead of the added ones at equal times.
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
  // The class names count from one, so index 0 is an "odd" row, in step with the index + 1 in the
  // link below.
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
    // Any impact other than high or medium is shown as 1.
    out += row.impact == Impact::high ? '3' : row.impact == Impact::medium ? '2' : '1';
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
  return detail::join_days(first, last, [&](Date day) {
    return day_rows(day, seed, WidgetMoment{today, std::nullopt});
  });
}

std::vector<WidgetRow> widget_events_at(Date first, Date last, std::chrono::local_seconds now,
                                        std::uint32_t seed) {
  return detail::join_days(first, last, [&](Date day) {
    return day_rows(day, seed, WidgetMoment{std::nullopt, now});
  });
}

std::string render_widget_page(Date first, Date last, std::span<const WidgetRow> rows,
                               bool volatility) {
  // Must equal the number of header cells, so that a date row spans the whole table; the "Vol."
  // column is the eighth.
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

  // `next` moves forward through both loops below and is never reset, so each row is written
  // exactly once. Rows should arrive sorted by date.
  auto next = rows.begin();
  std::size_t index = 0;
  // An invalid date has no dependable day count to loop over. In that case no date rows are
  // written and the final loop prints all the rows.
  if (first.ok() && last.ok()) {
    for (Date day = first; std::chrono::sys_days{day} <= std::chrono::sys_days{last};
         day = detail::add_days(day, 1)) {
      out += "    <tr class=\"fxst-dateRow\"><td class=\"fxst-td-date\" colspan=\"";
      out += columns;
      out += "\">";
      out += date_row_text(day);
      out += "</td></tr>\n";
      // A day without rows still gets its date row. A row whose date does not match holds up those
      // behind it: for Monday to Tuesday with rows dated Tuesday, Monday, the second is left to
      // the final loop. The index runs on across days, so striping and link numbers do too.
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

std::string widget_page_at(Date first, Date last, std::chrono::local_seconds now,
                           std::uint32_t seed) {
  return render_widget_page(first, last, widget_events_at(first, last, now, seed));
}

std::string widget_reply(std::string_view html) {
  using nlohmann::json;
  // The reply is JSON within JSON: the outer "content" is a string holding another object, whose
  // "content" is the page. A reader has to parse twice.
  const json inner = {{"content", html}};
  // The replace handler swaps invalid UTF-8 for the replacement character, where the default would
  // throw.
  const json outer = {{"content", inner.dump(-1, ' ', false, json::error_handler_t::replace)}};
  return outer.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace fxdemo
