#pragma once

/// @file
/// @brief Generated pages for the offline demo source, the tests and the benchmarks: a Forex
/// Factory calendar, news list and news item page, and an FX Street calendar widget table.
///
/// Every generator is deterministic: the same arguments give the same bytes on every machine.
/// Each day's events depend only on the seed and the date, so a day looks the same whether it
/// is asked for alone or as part of a week, a month or a range.
///
/// @code
///   using namespace std::chrono;
///   const std::string march = fxdemo::calendar_page(2026y / March / 1, 2026y / March / 31);
///   const std::string bench = fxdemo::calendar_page_for_rows(1000);  // about 2 MB
/// @endcode
///
/// Each page comes in two layers: a model (the events or stories the page shows, as plain
/// values a test can compare with a parser's output) and a renderer that writes the model as
/// HTML.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fxcore/calendar_event.hpp"

namespace fxdemo {

/// @brief A calendar date.
using Date = std::chrono::year_month_day;

// ---------------------------------------------------------------------------------------------
// Forex Factory calendar

/// @brief How strongly an event is expected to move its currency (the calendar's impact icon).
enum class Impact { high, medium, low, non_economic };

/// @brief `impact` as a calendar event states it.
[[nodiscard]] constexpr fxcore::Impact core_impact(Impact impact) noexcept {
  switch (impact) {
    case Impact::high:
      return fxcore::Impact::high;
    case Impact::medium:
      return fxcore::Impact::medium;
    case Impact::low:
      return fxcore::Impact::low;
    case Impact::non_economic:
      break;
  }
  return fxcore::Impact::non_economic;
}

/// @brief One event of the generated economic calendar.
struct CalendarEvent {
  Date date;                 ///< The day the event belongs to.
  std::string time;          ///< "8:30am", "2:00pm", "All Day" or "Tentative".
  std::string currency;      ///< "USD", "EUR", ... "CNY".
  std::string country;       ///< "United States", "Germany", ...
  std::string country_code;  ///< "US", "DE", ...
  Impact impact = Impact::low;
  std::string name;          ///< "Non-Farm Employment Change".
  std::string actual;        ///< As shown: "250K", "-1.5%"; empty for an event still to come.
  std::string forecast;      ///< As shown; empty when there is none.
  std::string previous;      ///< As shown; empty when there is none.
  std::string revised_from;  ///< The previous figure before its revision; empty if unrevised.
  std::uint32_t id = 0;      ///< Stable identifier, unique within a page.

  friend bool operator==(const CalendarEvent&, const CalendarEvent&) = default;
};

/// @brief The events of the days `first` to `last` (both included; none when `last` is before
/// `first`), day by day in time order: "All Day" events first, "Tentative" ones last.
/// Events after `today` have no actual figure, and so have the later half of `today`'s events;
/// without `today` every event has been released.
std::vector<CalendarEvent> calendar_events(Date first, Date last, std::uint32_t seed = 1,
                                           std::optional<Date> today = std::nullopt);

/// @brief The events of the days `first` to `last` as a live calendar shows them at the
/// wall-clock moment `now` (the page's own zone): each is released (its actual figure shown)
/// once its time has passed, all-day and unconfirmed ones the next day. Now and then, at a
/// moment drawn for the event before its release, a forecast is revised or the release is moved
/// to a later time; a revised previous figure shows as revised once the release is out. The
/// same `now` always gives the same events, and a later `now` keeps every change an earlier one
/// showed, so refreshing a page over time sees releases and revisions come in.
std::vector<CalendarEvent> calendar_events_at(Date first, Date last, std::chrono::local_seconds now,
                                              std::uint32_t seed = 1);

/// @brief Exactly `rows` events on consecutive days from Sunday 4 January 2026 on.
std::vector<CalendarEvent> calendar_events_for_rows(std::size_t rows, std::uint32_t seed = 1);

/// @brief The two ways the calendar page reaches a reader.
enum class PageShape {
  /// As it stands after the page's scripts ran (what `render_calendar_page` describes).
  rendered,
  /// As a plain fetch receives it: the calendar in a form inside `#flexBox_flex_calendar_mainCal`
  /// after a sidebar's small month calendar, one `section` only; the day's date in one cell
  /// spanning its rows (`rowspan`), grey rows for released events and alt rows every other day;
  /// impact icons, revised figures and detail links without titles or addresses; "All Day" and
  /// "Tentative" repeated on every row; and the week's events embedded as the calendar's state
  /// (`window.calendarComponentStates[1] = {...}`, in JavaScript) with each event's id, figures,
  /// revision and detail address.
  as_sent,
};

/// @brief A full Forex Factory-like calendar page showing `events` (in the order given).
///
/// The body holds a header `section` and then the calendar `section`, whose
/// `table.calendar__table` has a row of `th` cells, and per day a day-breaker row followed by
/// one row per event. A day's first row shows the date (`<span>Mon</span><span>Jan 6</span>`);
/// a row whose time equals the one above it on the same day shows an empty time cell. Each row
/// carries its id (`data-event-id`), an impact icon (`icon--ff-impact-red`, `-ora`, `-yel`,
/// `-gra` with its title), a detail link (`#detail=<id>`), a `better` or `worse` mark on an
/// actual figure that beat or missed its forecast (lower is better for unemployment and claims),
/// and a `revised` previous figure titled "Revised from ...". Each row is about 2 KB of markup.
/// With `PageShape::as_sent`, the page as a plain fetch receives it (see `PageShape`).
std::string render_calendar_page(std::span<const CalendarEvent> events,
                                 PageShape shape = PageShape::rendered);

/// @brief `render_calendar_page(calendar_events(first, last, seed, today))`.
std::string calendar_page(Date first, Date last, std::uint32_t seed = 1,
                          std::optional<Date> today = std::nullopt,
                          PageShape shape = PageShape::rendered);

/// @brief `render_calendar_page(calendar_events_at(first, last, now, seed))`.
std::string calendar_page_at(Date first, Date last, std::chrono::local_seconds now,
                             std::uint32_t seed = 1, PageShape shape = PageShape::rendered);

/// @brief `render_calendar_page(calendar_events_for_rows(rows, seed))`: a page of a chosen size
/// for benchmarks (1,000 rows make about 2 MB).
std::string calendar_page_for_rows(std::size_t rows, std::uint32_t seed = 1,
                                   PageShape shape = PageShape::rendered);

// ---------------------------------------------------------------------------------------------
// Forex Factory news

/// @brief One story of the generated news list.
struct NewsStory {
  std::uint32_t id = 0;   ///< The number in the story's address.
  std::string href;       ///< "/news/1234-some-slug".
  std::string title;      ///< The headline.
  std::string link_text;  ///< The link's text as written in the page: the headline, sometimes
                          ///< with white space around it.

  friend bool operator==(const NewsStory&, const NewsStory&) = default;
};

/// @brief `count` stories, newest first.
std::vector<NewsStory> news_stories(std::size_t count, std::uint32_t seed = 1);

/// @brief A Forex Factory-like /news page: a header `section`, then the news `section` holding
/// one `li.flexposts__item.flexposts__story.flexposts__story--<kind>` per story (its first `a`
/// is the headline link) between `li`s that are no stories (dividers, an advertisement).
std::string render_news_page(std::span<const NewsStory> stories);

/// @brief `render_news_page(news_stories(stories, seed))`.
std::string news_page(std::size_t stories, std::uint32_t seed = 1);

/// @brief One article of a news item page.
struct NewsArticle {
  std::string heading;  ///< The text of its `h1`.
  std::string href;     ///< The `href` of its first `a`.

  friend bool operator==(const NewsArticle&, const NewsArticle&) = default;
};

/// @brief The articles of the news item page at `url`. For the address of a story of
/// `news_stories` the first heading is that story's title.
std::vector<NewsArticle> news_item_articles(std::string_view url, std::uint32_t seed = 1);

/// @brief A news item page: a header `section`, then a `section` holding one
/// `li.news__article.news__article--tweet` per article (an `h1` and an `a href`), followed by
/// `li`s of related stories that are no articles.
std::string render_news_item_page(std::span<const NewsArticle> articles);

/// @brief `render_news_item_page(news_item_articles(url, seed))`.
std::string news_item_page(std::string_view url, std::uint32_t seed = 1);

// ---------------------------------------------------------------------------------------------
// FX Street calendar widget

/// @brief One event row of the generated widget table.
struct WidgetRow {
  Date date;
  std::string time;          ///< "13:30", "24h", "n/a" or "Tentative".
  std::string currency;      ///< The eight majors, and some others such as "CNY", "MXN".
  std::string country;       ///< The flag's title: "United States".
  std::string country_code;  ///< The flag's text: "US".
  std::string event;
  std::string actual;
  std::string consensus;
  std::string previous;
  /// The `CalendarEvent::id` of the calendar event this row lists; 0 for a release only the
  /// widget lists. The true pairing of the two sites' events, for measuring a matcher.
  std::uint32_t calendar_id = 0;
  /// The release's expected impact, shown in the volatility column (high, medium, low; the
  /// widget has no level of its own for non-economic events, which show as low).
  Impact impact = Impact::low;

  friend bool operator==(const WidgetRow&, const WidgetRow&) = default;
};

/// @brief The widget's rows for the days `first` to `last` (both included). They show the
/// calendar's events of those days on the 24-hour clock ("All Day" as "24h", "Tentative" as
/// "Tentative" or "n/a") under the widget's own names ("Nonfarm Payrolls", "Consumer Price Index
/// (MoM) Prelim" with the country on the flag), plus a few events of minor currencies. As two
/// real sites do, they disagree now and then: about 2% of the calendar's events are missing,
/// about 1% are listed an hour later and about 3% have another consensus than the calendar's
/// forecast; and most weekdays list a release of a major currency the calendar leaves out.
std::vector<WidgetRow> widget_events(Date first, Date last, std::uint32_t seed = 1,
                                     std::optional<Date> today = std::nullopt);

/// @brief The widget's rows as a live widget shows them at the wall-clock moment `now`,
/// releases and changes following `calendar_events_at`.
std::vector<WidgetRow> widget_events_at(Date first, Date last, std::chrono::local_seconds now,
                                        std::uint32_t seed = 1);

/// @brief The widget's HTML: a table with a date row for every day from `first` to `last`
/// (`<td class="fxst-td-date">Monday, Jan 06</td>`) followed by that day's event rows
/// (`tr.fxst-tr-event.fxit-eventrow` with `td.fxst-td-time`, `td.fxst-td-currency`,
/// `b.fxst-flag`, `a.fxst-eventurl`, `td.fxst-td-act`, `td.fxst-td-cons`, `td.fxst-td-prev`).
/// `volatility` adds the volatility column of the widget's day view.
std::string render_widget_page(Date first, Date last, std::span<const WidgetRow> rows,
                               bool volatility = false);

/// @brief `render_widget_page(first, last, widget_events(first, last, seed, today))`.
std::string widget_page(Date first, Date last, std::uint32_t seed = 1,
                        std::optional<Date> today = std::nullopt);

/// @brief `render_widget_page(first, last, widget_events_at(first, last, now, seed))`.
std::string widget_page_at(Date first, Date last, std::chrono::local_seconds now,
                           std::uint32_t seed = 1);

/// @brief The scraping service's reply that carries `html` to the FX Street client: a JSON
/// object whose "content" is JSON text whose "content" is `html`.
std::string widget_reply(std::string_view html);

}  // namespace fxdemo
