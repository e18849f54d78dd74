// The Forex Factory-like calendar: which events a day holds, and the page that shows them.
//
// The calendar parser sorts a row's cells by the words "event", "date", "time", "currency",
// "actual", "forecast" and "previous" in each cell's markup, first match wins. The cells that
// carry no data (impact, detail, graph) and the day-breaker rows are therefore written without
// any of those words, in class names, titles and links alike.

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "calendar_page_as_sent.hpp"
#include "dates.hpp"
#include "event_catalog.hpp"
#include "fxdemo/pages.hpp"
#include "html_text.hpp"
#include "random.hpp"

namespace fxdemo {
namespace {

using detail::Indicator;
using detail::Random;

// Builds calendar events one day at a time and writes them out as HTML. The event functions hand
// each day to `day_events` with a `PageMoment`; it picks the day's indicators, puts them in time
// order, numbers them and only then draws their figures, with `live_plan` deciding what a
// wall-clock moment changes. Every generator is local and seeded from values such as the seed, the
// day or an event's id, so the order of the draws decides the content. `render_calendar_page`
// appends head, table start, rows and table end to one string in that order, because the earlier
// pieces leave tags open that the last one closes.
constexpr std::uint64_t calendar_stream = 0xCA1E'4DA5;

bool is_weekend(Date date) {
  const std::chrono::weekday day{std::chrono::sys_days{date}};
  return day == std::chrono::Saturday || day == std::chrono::Sunday;
}

// Weekends carry only the few releases of the Asia-Pacific evening.
std::vector<Indicator> candidates_for(Date date) {
  // The catalogue is filtered in order, so an index into the result still ranks indicators as the
  // catalogue does; `day_events` uses that index to break ties. On weekends the limit of 16 * 60
  // minutes keeps releases from 4:00pm on and drops all-day entries, whose minutes are negative.
  const auto catalog = detail::calendar_indicators();
  std::vector<Indicator> candidates;
  for (const Indicator& indicator : catalog) {
    if (!is_weekend(date) || indicator.minutes >= 16 * 60)
      candidates.push_back(indicator);
  }
  return candidates;
}

// What a page shows of a day's releases: by `today` alone (the later half of today's events
// still to come), or by the wall clock `now`, which also brings the changes of a live calendar.
struct PageMoment {
  // Read only while `now` is empty. With both fields empty, every event counts as released.
  std::optional<Date> today;
  std::optional<std::chrono::local_seconds> now;
};

// Seeds the draws behind live changes apart from the day's own generator. Taking them from that
// generator would shift every figure drawn after them.
constexpr std::uint64_t live_stream = 0x11FE'C4A6;

// Works in local time without a time zone, so a day always has 24 hours here and no clock change
// moves a release.
std::chrono::local_seconds at_minutes(Date date, int minutes) {
  return std::chrono::local_days{date} + std::chrono::minutes{minutes};
}

// Values outside this range are no clock times: negative ones sort before midnight, and
// `tentative` sorts after every timed release.
bool is_timed(int minutes) {
  return minutes >= 0 && minutes < detail::tentative;
}

// How one event changes while its calendar is live, drawn once for the event: the forecast is
// revised, the release moved to a later time, each at a moment before the release; a revised
// previous figure shows as such once the release is out.
struct LivePlan {
  // Minutes after midnight, or one of the untimed values that `is_timed` rejects.
  int minutes = 0;  // the release time in force at `now`
  bool released = false;
  bool forecast_revised = false;
};

// All five numbers are drawn on every call, in a fixed order and whether or not they are used, so
// the plan for an event depends on `now` only through the comparisons. Take a release at 8:30am
// (510) that is to move by 3 * 15 minutes, announced 120 minutes ahead: `minutes` is 510 until
// 6:30am and 555, that is 9:15am, from then on.
LivePlan live_plan(const Indicator& indicator, Date date, std::uint32_t id,
                   std::chrono::local_seconds now, std::uint32_t seed) {
  using std::chrono::minutes;
  Random random = Random::from({seed, id, live_stream});
  LivePlan plan;
  plan.minutes = indicator.minutes;
  const bool moves = random.chance(3);
  const int later = random.between(2, 8) * 15;
  const int moved_before = random.between(60, 36 * 60);
  // The move becomes visible at least 60 minutes before the old time, so an event is not shown as
  // released at its old time and then withdrawn. The sum has to stay below `tentative`, or the
  // moved time would no longer count as a clock time.
  if (moves && is_timed(indicator.minutes) && indicator.minutes + later < detail::tentative &&
      now >= at_minutes(date, indicator.minutes) - minutes{moved_before}) {
    plan.minutes = indicator.minutes + later;
  }
  // Uses the time in force, so a moved event waits for its new time. An untimed one has no moment
  // to compare with and counts as released from the following midnight.
  plan.released = is_timed(plan.minutes)
                      ? now >= at_minutes(date, plan.minutes)
                      : now >= std::chrono::local_days{date} + std::chrono::days{1};
  const bool revises = random.chance(10);
  const int revised_before = random.between(5, 24 * 60);
  // The `max` makes an all-day event, whose minutes are negative, count back from its day's
  // midnight.
  if (revises && now >= at_minutes(date, std::max(plan.minutes, 0)) - minutes{revised_before})
    plan.forecast_revised = true;
  return plan;
}

std::vector<CalendarEvent> day_events(Date date, std::uint32_t seed, const PageMoment& moment) {
  const std::optional<Date>& today = moment.today;
  // One generator serves the whole day: the number of events, the picks, the unconfirmed times,
  // the holiday and then the figures in `make_event`. An additional draw anywhere changes
  // everything drawn after it, and with it the pages a given seed produces.
  Random random =
      Random::from({seed, static_cast<std::uint64_t>(detail::day_number(date)), calendar_stream});
  std::vector<Indicator> candidates = candidates_for(date);
  const bool sunday = std::chrono::weekday{std::chrono::sys_days{date}} == std::chrono::Sunday;
  // The upper bound matters for the ids below: 52 events and a holiday make 53, which fits into
  // the 64 ids set aside for a day.
  const int wanted = !is_weekend(date) ? random.between(36, 52)
                     : sunday          ? random.between(0, 3)
                                       : random.between(0, 1);
  // Weekend candidates can be fewer than the number wanted. The limit also keeps the shuffle below
  // from asking for a number out of an empty range.
  const std::size_t count = std::min(static_cast<std::size_t>(wanted), candidates.size());

  // A partial shuffle picks `count` different indicators; they keep their catalogue order
  // among equal times.
  std::vector<std::size_t> order(candidates.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // After step i the first i + 1 places are settled, and each pick comes from the places not yet
  // settled, so no indicator is chosen twice.
  for (std::size_t i = 0; i < count; ++i) {
    const auto pick = i + random.below(static_cast<std::uint32_t>(order.size() - i));
    std::swap(order[i], order[pick]);
  }
  std::vector<std::pair<std::size_t, Indicator>> chosen;
  for (std::size_t i = 0; i < count; ++i) {
    // A copy, so that making the time unconfirmed does not touch the entry in `candidates`.
    Indicator indicator = candidates[order[i]];
    // Speakers' slots are often unconfirmed, a release's time now and then.
    const bool speech = indicator.kind == detail::FigureKind::none;
    // Has to happen before the sort, which then places the event among the unconfirmed ones at the
    // end of the day.
    if (random.chance(speech ? 20 : 1))
      indicator.minutes = detail::tentative;
    chosen.emplace_back(order[i], indicator);
  }
  if (!is_weekend(date) && random.chance(8)) {
    static constexpr std::array<std::string_view, 9> currencies = {
        "USD", "EUR", "GBP", "JPY", "AUD", "CAD", "CHF", "NZD", "CNY"};
    const Indicator& holiday = detail::bank_holiday(random.pick(currencies));
    // The holiday comes from outside `candidates` and has no index of its own; 0 ranks it with the
    // first candidate among equal times.
    chosen.emplace_back(0, holiday);
  }
  // Sorts by the scheduled time, before any live move is known. The positions, and the ids made
  // from them, are therefore the same for every `PageMoment`.
  std::stable_sort(chosen.begin(), chosen.end(), [](const auto& left, const auto& right) {
    if (left.second.minutes != right.second.minutes) {
      return left.second.minutes < right.second.minutes;
    }
    return left.first < right.first;
  });

  std::vector<CalendarEvent> events;
  events.reserve(chosen.size());
  std::vector<int> minutes;  // each event's release time in force
  // Each day owns 64 consecutive ids, so two days cannot share one. With a base of B, the ids run
  // from B to at most B + 52, and the next day starts at B + 64.
  const auto base_id = static_cast<std::uint32_t>(100000 + detail::day_number(date) * 64);
  for (std::size_t position = 0; position < chosen.size(); ++position) {
    const Indicator& indicator = chosen[position].second;
    const auto id = base_id + static_cast<std::uint32_t>(position);
    if (!moment.now) {
      // `count` leaves out the holiday. With 41 indicators on the current day, 41 / 2 is 20, so
      // positions 0 to 19 are released and the rest are still to come.
      const bool released = !today || date < *today || (date == *today && position < count / 2);
      CalendarEvent event = detail::make_event(indicator, date, released, random);
      event.id = id;
      events.push_back(std::move(event));
      continue;
    }
    const LivePlan plan = live_plan(indicator, date, id, *moment.now, seed);
    CalendarEvent event = detail::make_event(indicator, date, plan.released, random);
    event.id = id;
    // Replaces the scheduled time with the one in force, which differs once a move is visible.
    event.time = detail::twelve_hour_time(plan.minutes);
    if (plan.forecast_revised && !event.forecast.empty()) {
      // A generator of its own, seeded by the event's id, gives the same revised forecast on every
      // refresh and leaves the day's draws alone. The trailing 1 sets it apart from the one in
      // `live_plan`.
      Random revision = Random::from({seed, id, live_stream, 1});
      event.forecast = detail::moved_figure(indicator, event.forecast, 0.4, revision);
    }
    // Until the release, the page shows the old figure as a plain previous one; otherwise the row
    // would give the revision away early.
    if (!plan.released && !event.revised_from.empty()) {
      event.previous = event.revised_from;  // the revision comes out with the release
      event.revised_from.clear();
    }
    // Runs parallel to `events`, because an event holds its time only as text, which does not sort
    // by the clock.
    minutes.push_back(plan.minutes);
    events.push_back(std::move(event));
  }
  if (moment.now) {
    // A moved event takes its place among the day's others.
    std::vector<std::size_t> order(events.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices so that `minutes` and `events` stay matched during the sort. An event moved
    // from 8:30am to 9:15am lands after one at 9:00am, but before one scheduled for 9:15am, since
    // ties keep the scheduled order. It keeps its id, so ids need not rise down a live page.
    std::stable_sort(order.begin(), order.end(),
                     [&minutes](std::size_t a, std::size_t b) { return minutes[a] < minutes[b]; });
    std::vector<CalendarEvent> sorted;
    sorted.reserve(events.size());
    for (const std::size_t index : order)
      sorted.push_back(std::move(events[index]));
    events = std::move(sorted);
  }
  return events;
}

// --- rendering -------------------------------------------------------------------------------

std::string_view impact_icon(Impact impact) {
  switch (impact) {
    case Impact::high:
      return "icon--ff-impact-red\" title=\"High Impact Expected";
    case Impact::medium:
      return "icon--ff-impact-ora\" title=\"Medium Impact Expected";
    case Impact::low:
      return "icon--ff-impact-yel\" title=\"Low Impact Expected";
    case Impact::non_economic:
      break;
  }
  return "icon--ff-impact-gra\" title=\"Non-Economic";
}

std::string month_day(Date date) {
  return std::string(detail::month_abbreviation(date.month())) + ' ' +
         std::to_string(static_cast<unsigned>(date.day()));
}

// Leaves `html` and `body` open; `append_table_end` closes them.
void append_head(std::string& out) {
  out +=
      "<!DOCTYPE html>\n"
      "<html lang=\"en\" class=\"html--light\">\n"
      "<head>\n"
      "  <meta charset=\"utf-8\">\n"
      "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "  <meta name=\"description\" content=\"Economic calendar with the market-moving releases "
      "of the week, their impact and their figures.\">\n"
      "  <title>Forex Calendar | Forex Factory</title>\n"
      "  <link rel=\"stylesheet\" href=\"/static/css/site.min.css?v=20260104\">\n"
      "  <link rel=\"icon\" href=\"/favicon.ico\">\n"
      "  <script type=\"text/javascript\">window.siteSettings = {\"zone\": \"America/New_York\", "
      "\"clock\": 12, \"theme\": \"light\"};</script>\n"
      "  <script type=\"text/javascript\" src=\"/static/js/site.min.js?v=20260104\" "
      "defer></script>\n"
      "</head>\n"
      "<body class=\"body body--calendar\">\n"
      "<section class=\"header\" id=\"header\">\n"
      "  <div class=\"header__inner\">\n"
      "    <a class=\"header__logo\" href=\"/\" title=\"Home\"><span>Forex Factory</span></a>\n"
      "    <ul class=\"header__nav\">\n"
      "      <li><a href=\"/forums\">Forums</a></li>\n"
      "      <li><a href=\"/trades\">Trades</a></li>\n"
      "      <li><a href=\"/news\">News</a></li>\n"
      "      <li class=\"header__nav-item--active\"><a href=\"/calendar\">Calendar</a></li>\n"
      "      <li><a href=\"/market\">Market</a></li>\n"
      "    </ul>\n"
      "  </div>\n"
      "</section>\n";
}

void append_table_start(std::string& out) {
  out +=
      "<section class=\"content\" id=\"content\">\n"
      "<div class=\"calendar__wrapper\">\n"
      "<table class=\"calendar__table\">\n"
      "  <thead>\n"
      "    <tr class=\"calendar__row calendar__row--header\">\n"
      "      <th class=\"calendar__cell\">Date</th>\n"
      "      <th class=\"calendar__cell\">Time</th>\n"
      "      <th class=\"calendar__cell\">Currency</th>\n"
      "      <th class=\"calendar__cell\">Impact</th>\n"
      "      <th class=\"calendar__cell\">Event</th>\n"
      "      <th class=\"calendar__cell\"></th>\n"
      "      <th class=\"calendar__cell\">Actual</th>\n"
      "      <th class=\"calendar__cell\">Forecast</th>\n"
      "      <th class=\"calendar__cell\">Previous</th>\n"
      "      <th class=\"calendar__cell\">Graph</th>\n"
      "    </tr>\n"
      "  </thead>\n"
      "  <tbody>\n";
}

void append_table_end(std::string& out) {
  out +=
      "  </tbody>\n"
      "</table>\n"
      "</div>\n"
      "</section>\n"
      "<section class=\"footer\" id=\"footer\">\n"
      "  <p class=\"footer__note\">All times are shown in the New York zone.</p>\n"
      "</section>\n"
      "</body>\n"
      "</html>\n";
}

// The `colspan` of 10 matches the ten header cells and the ten cells of an event row, so a column
// added to one has to be added to all three.
void append_day_breaker(std::string& out, Date date) {
  out += "    <tr class=\"calendar__row calendar__row--day-breaker\">\n";
  out += "      <td class=\"calendar__cell\" colspan=\"10\"><span>";
  out += detail::weekday_abbreviation(date);
  out += " <span>";
  out += month_day(date);
  out += "</span></span></td>\n    </tr>\n";
}

// A figure cell's content: "better"/"worse" marks for the actual figure, a revision mark for
// the previous one.
void append_figure(std::string& out, std::string_view figure, std::string_view mark) {
  // A missing figure leaves the cell itself in place but without a `span`, which keeps the later
  // columns where they belong.
  if (figure.empty())
    return;
  out += "\n        <span";
  if (!mark.empty()) {
    out += " class=\"";
    out += mark;
    out += '"';
  }
  out += '>';
  detail::append_escaped(out, figure);
  out += "</span>\n      ";
}

// The detail cell's hidden summary. Like everything in that cell it must stay clear of the
// parser's words ("update", for one, holds "date").
void append_flyout(std::string& out, const CalendarEvent& event) {
  // Having neither forecast nor previous figure stands in for the kind of event, which
  // `CalendarEvent` does not carry. The test comes first in the choice of texts below, ahead of
  // quarterly and weekly.
  const bool speech = event.forecast.empty() && event.previous.empty();
  const bool quarterly = event.name.find("q/q") != std::string::npos;
  const bool weekly = event.name.find("Claims") != std::string::npos ||
                      event.name.find("Inventories") != std::string::npos ||
                      event.name.find("Storage") != std::string::npos;
  out +=
      "        <div class=\"calendar__flyout\" hidden>\n"
      "          <span class=\"calendar__flyout-label\">Source</span>\n"
      "          <span class=\"calendar__flyout-text\">";
  detail::append_escaped(out, event.country);
  out += speech ? " central bank" : " national statistics office";
  out +=
      "</span>\n"
      "          <span class=\"calendar__flyout-label\">Frequency</span>\n"
      "          <span class=\"calendar__flyout-text\">";
  out += speech      ? "As scheduled by the speaker's office"
         : quarterly ? "Released quarterly, about 30 days after the quarter ends"
         : weekly    ? "Released weekly"
                     : "Released monthly, about 15 days after the month ends";
  out += "</span>\n        </div>\n";
}

// The graph cell's thumbnail of the last few releases.
void append_sparkline(std::string& out, std::uint32_t id) {
  // Seeded by the id alone, so an event keeps its thumbnail whatever else on the page changes. The
  // seven points have heights from 2 to 13, inside the 16 units of the view box.
  Random random = Random::from({id, 0x5CA7});
  out +=
      "        <svg class=\"calendar__sparkline\" viewBox=\"0 0 60 16\" aria-hidden=\"true\">"
      "<polyline fill=\"none\" stroke-width=\"1.5\" points=\"";
  for (int x = 0; x <= 60; x += 10) {
    if (x > 0)
      out += ' ';
    out += std::to_string(x);
    out += ',';
    out += std::to_string(2 + random.below(12));
  }
  out += "\"/></svg>\n";
}

// Writes all ten cells for every event, leaving some empty, because a cell left out would shift
// those after it. The caller supplies the two flags, since a row cannot know what stands above it.
void append_event_row(std::string& out, const CalendarEvent& event, bool first_of_day,
                      bool same_time_as_above) {
  const std::string id = std::to_string(event.id);
  out += "    <tr class=\"calendar__row";
  if (first_of_day)
    out += " calendar__row--new-day";
  if (event.id % 2 == 1)
    out += " calendar__row--grey";
  out += "\" data-event-id=\"";
  out += id;
  out += "\" data-touchable=\"true\">\n";

  out += "      <td class=\"calendar__cell calendar__date\">";
  if (first_of_day) {
    out += "\n        <span class=\"date\"><span>";
    out += detail::weekday_abbreviation(event.date);
    out += "</span><span>";
    out += month_day(event.date);
    out += "</span></span>\n      ";
  }
  out += "</td>\n";

  out += "      <td class=\"calendar__cell calendar__time\">";
  // An empty time cell means the time of the row above, so a reader has to carry the last time
  // forward.
  if (!same_time_as_above) {
    out += "\n        <div class=\"calendar__time-wrapper\"><span>";
    out += event.time;
    out += "</span></div>\n      ";
  }
  out += "</td>\n";

  out += "      <td class=\"calendar__cell calendar__currency\">\n        <span>";
  out += event.currency;
  out += "</span>\n      </td>\n";

  out += "      <td class=\"calendar__cell calendar__impact\">\n        <span class=\"icon ";
  out += impact_icon(event.impact);
  out += "\"></span>\n      </td>\n";

  out +=
      "      <td class=\"calendar__cell calendar__event event\">\n"
      "        <div class=\"calendar__event-wrapper\">\n"
      "          <span class=\"calendar__event-title\">";
  detail::append_escaped(out, event.name);
  out += "</span>\n        </div>\n      </td>\n";

  // The id goes into `data-row` here, not into a name like the row's `data-event-id`: the word
  // "event" inside this cell would make the parser take it for the event cell.
  out +=
      "      <td class=\"calendar__cell calendar__detail\">\n        <a "
      "class=\"calendar__detail-link\" "
      "href=\"#detail=";
  out += id;
  out += "\" title=\"Open Detail\" rel=\"nofollow\" data-row=\"";
  out += id;
  out += "\"><span class=\"icon icon--detail-closed\"></span></a>\n";
  append_flyout(out, event);
  out += "      </td>\n";

  out += "      <td class=\"calendar__cell calendar__actual actual\">";
  append_figure(out, event.actual, detail::actual_mark(event));
  out += "</td>\n";

  out += "      <td class=\"calendar__cell calendar__forecast forecast\">";
  append_figure(out, event.forecast, "");
  out += "</td>\n";

  out += "      <td class=\"calendar__cell calendar__previous previous\">";
  // A revised figure is written here and not through `append_figure`, because it needs a title
  // with the old figure and an icon nested inside its `span`.
  if (event.revised_from.empty()) {
    append_figure(out, event.previous, "");
  } else {
    out += "\n        <span class=\"revised worse\" title=\"Revised from ";
    detail::append_escaped(out, event.revised_from);
    out += "\">";
    detail::append_escaped(out, event.previous);
    out += "<span class=\"icon icon--revised\"></span></span>\n      ";
  }
  out += "</td>\n";

  // Bound by the same choice of words as the detail cell, so it too carries the id as `data-row`.
  out +=
      "      <td class=\"calendar__cell calendar__graph\">\n        <a "
      "class=\"calendar__graph-link\" "
      "href=\"#graph=";
  out += id;
  out += "\" title=\"Open Graph\" rel=\"nofollow\" data-row=\"";
  out += id;
  out += "\"><span class=\"icon icon--graph\"></span></a>\n";
  append_sparkline(out, event.id);
  out += "      </td>\n";
  out += "    </tr>\n";
}

}  // namespace

namespace detail {

// Gives no mark when either figure is missing or not a number, or when both are equal. For an
// indicator where lower is better, 4.1% against a forecast of 4.0% is higher, so the comparison
// yields true != true and the result is "worse".
std::string_view actual_mark(const CalendarEvent& event) {
  const auto actual = figure_number(event.actual);
  const auto forecast = figure_number(event.forecast);
  if (!actual || !forecast || *actual == *forecast)
    return "";
  return (*actual > *forecast) != lower_is_better(event.name) ? "better" : "worse";
}

}  // namespace detail

std::vector<CalendarEvent> calendar_events(Date first, Date last, std::uint32_t seed,
                                           std::optional<Date> today) {
  return detail::join_days(first, last, [&](Date day) {
    return day_events(day, seed, PageMoment{today, std::nullopt});
  });
}

std::vector<CalendarEvent> calendar_events_at(Date first, Date last, std::chrono::local_seconds now,
                                              std::uint32_t seed) {
  return detail::join_days(first, last, [&](Date day) {
    return day_events(day, seed, PageMoment{std::nullopt, now});
  });
}

std::vector<CalendarEvent> calendar_events_for_rows(std::size_t rows, std::uint32_t seed) {
  using namespace std::chrono_literals;
  std::vector<CalendarEvent> events;
  events.reserve(rows);
  // A day may add nothing, as a Sunday can, so the loop counts events and not days. The last day
  // is cut off in the middle once `rows` is reached, which makes a smaller page's events the
  // beginning of a larger one's for the same seed.
  for (Date day = 2026y / std::chrono::January / 4; events.size() < rows;
       day = detail::add_days(day, 1)) {
    for (CalendarEvent& event : day_events(day, seed, PageMoment{})) {
      if (events.size() == rows)
        break;
      events.push_back(std::move(event));
    }
  }
  return events;
}

std::string render_calendar_page(std::span<const CalendarEvent> events, PageShape shape) {
  if (shape == PageShape::as_sent)
    return detail::render_page_as_sent(events);
  std::string out;
  // Reserves room for the whole page to avoid repeated copying as it grows: 1,000 events reserve
  // 2,204,096 bytes.
  out.reserve(4096 + events.size() * 2200);
  append_head(out);
  append_table_start(out);
  const CalendarEvent* above = nullptr;
  for (const CalendarEvent& event : events) {
    // Compares only neighbouring events, so events of one day have to stand together; a day that
    // came up again later would get a second day-breaker.
    const bool first_of_day = above == nullptr || above->date != event.date;
    if (first_of_day)
      append_day_breaker(out, event.date);
    // `above` is null only for the first event, where `first_of_day` is true and the check stops
    // before reading it. Equal times on two different days are both written out.
    append_event_row(out, event, first_of_day, !first_of_day && above->time == event.time);
    above = &event;
  }
  append_table_end(out);
  return out;
}

std::string calendar_page(Date first, Date last, std::uint32_t seed, std::optional<Date> today,
                          PageShape shape) {
  return render_calendar_page(calendar_events(first, last, seed, today), shape);
}

std::string calendar_page_at(Date first, Date last, std::chrono::local_seconds now,
                             std::uint32_t seed, PageShape shape) {
  return render_calendar_page(calendar_events_at(first, last, now, seed), shape);
}

std::string calendar_page_for_rows(std::size_t rows, std::uint32_t seed, PageShape shape) {
  return render_calendar_page(calendar_events_for_rows(rows, seed), shape);
}

}  // namespace fxdemo
