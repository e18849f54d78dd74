/*
 * Turns calendar and news commands into client calls and their results into rows. A calendar
 * request goes to one of two site-specific functions, each mapping the period's kind to the call
 * that covers it. The events come back with a copy of the view adjusted to the range and zone they
 * were fetched for, are saved in the event store if one is named, and are laid out as a sheet. The
 * watch's listener is attached before the first request, because the save depends on whether the
 * watch saw a failure.
 */
#include "queries.hpp"

#include <exception>
#include <iostream>
#include <utility>
#include <variant>

#include "brellin/brellin.hpp"
#include "brellin/calendar_events.hpp"
#include "fxproduct/export.hpp"
#include "fxproduct/locations.hpp"
#include "fxstore/event_store.hpp"
#include "kelo/kelo.hpp"
#include "news_sheet.hpp"
#include "store_command.hpp"
#include "time_zones.hpp"

namespace fxcli {
namespace {

using fxcore::CalendarEvents;
using Kind = Period::Kind;

// Takes the client by value and hands it back, so a caller can build it, wire it up and keep it in
// one expression.
template <class Client>
Client connected(Client client, const PageSource& source, const FetchWatch& watch) {
  source.connect(client);
  client.set_message_listener(watch.listener());
  return client;
}

kelo::ForexFactory forex_factory(const PageSource& source, const FetchWatch& watch) {
  return connected(kelo::ForexFactory(source.api_key()), source, watch);
}

std::int64_t month_number(Date day) {
  return static_cast<unsigned>(day.month());
}

std::int64_t day_number(Date day) {
  return static_cast<unsigned>(day.day());
}

std::int64_t year_number(Date day) {
  return static_cast<int>(day.year());
}

CalendarEvents forex_factory_events(const Period& period, Date today, const CalendarView& view,
                                    const PageSource& source, const FetchWatch& watch) {
  kelo::ForexFactory client = forex_factory(source, watch);
  switch (period.kind) {
    case Kind::today:
    case Kind::tomorrow:
    case Kind::yesterday:
      // The same call serves all three days; the shift tells them apart as an offset from today: 1
      // for tomorrow, -1 for yesterday, 0 for today.
      client.shift = period.kind == Kind::tomorrow ? 1 : period.kind == Kind::yesterday ? -1 : 0;
      return client.get_today_events(today);
    case Kind::week:
      // A week given by a day wins: `next` is looked at only when `of` is absent. Months below
      // follow the same rule.
      if (period.of)
        return client.get_specific_week_events(month_number(*period.of), day_number(*period.of),
                                               year_number(*period.of));
      client.shift = period.next ? 1 : 0;
      return client.get_week_events(today);
    case Kind::month:
      if (period.of)
        return client.get_specific_month_events(month_number(*period.of), year_number(*period.of));
      client.shift = period.next ? 1 : 0;
      return client.get_month_events(today);
    case Kind::range: {
      // The site has no range page: read each month holding a page day of the range, whose
      // days are the display zone's.
      const auto [first, last] =
          fxproduct::page_days_covering(period.from, period.to, view.display_zone, view.page_zone);
      CalendarEvents events;
      using namespace std::chrono;
      // Stepping by whole months carries over the year's end: page days 2024-12-30 to 2025-01-02
      // read December 2024, then January 2025. The pages are appended whole and in order, so the
      // result can hold days outside the range; the view's first and last day carry its limits
      // onwards.
      for (year_month month = first.year() / first.month(); month <= last.year() / last.month();
           month += months(1)) {
        CalendarEvents part = client.get_specific_month_events(static_cast<unsigned>(month.month()),
                                                               static_cast<int>(month.year()));
        events.insert(events.end(), std::make_move_iterator(part.begin()),
                      std::make_move_iterator(part.end()));
      }
      return events;
    }
  }
  return {};
}

CalendarEvents fx_street_events(const Period& period, Date today, const std::string& widget_zone,
                                const PageSource& source, const FetchWatch& watch) {
  brellin::Brellin client = connected(brellin::Brellin(source.api_key()), source, watch);
  client.set_timezone(widget_zone);
  // Worked out for each kind, but used only where the widget is asked for explicit dates.
  const auto [first, last] = period.days(today);
  const auto eight_digits = fxproduct::eight_digit_date;
  brellin::WidgetEvents rows;
  switch (period.kind) {
    case Kind::today:
      rows = client.today();
      break;
    case Kind::tomorrow:
      rows = client.tomorrow();
      break;
    case Kind::yesterday:
      rows = client.yesterday();
      break;
    case Kind::week:
      // The widget's own week call is used just for the plain current week. A week named by a day,
      // or the next one, is asked for as a range between its first and last day; months do the
      // same.
      rows = period.of || period.next ? client.range(eight_digits(first), eight_digits(last))
                                      : client.week();
      break;
    case Kind::month:
      rows = period.of || period.next ? client.range(eight_digits(first), eight_digits(last))
                                      : client.month();
      break;
    case Kind::range:
      rows = client.range(eight_digits(first), eight_digits(last));
      break;
  }
  return brellin::to_calendar_events(rows);
}

// Saves `events` and, when asked, reads back each stored event's revision count.
std::map<std::string, int> keep_in_store(const std::filesystem::path& file, CalendarSite site,
                                         const Period& period, Date today,
                                         const CalendarEvents& events, bool revision_counts) {
  // Opening, saving and reading back all sit inside the try, so a store failure ends in a message
  // and the fetched events still reach the user.
  try {
    // Only the data folder is made when missing: a folder typed with --db must exist.
    fxstore::EventStore store(file,
                              {.create_folder = file.parent_path() == fxproduct::data_folder()});
    if (const auto& repair = store.repair())
      std::cerr << repair_notice(*repair, file) << std::endl;
    const auto source = site == CalendarSite::fx_street ? fxcore::EventSource::fx_street
                                                        : fxcore::EventSource::forex_factory;
    // The same days are used for the save and for reading the revision counts back, so the counts
    // cover the period just saved.
    const fxstore::Period days = fxproduct::saved_days(source, period, today);
    (void)store.save(days, events);
    if (revision_counts)
      return fxproduct::ics_sequences(store.events(days));
  } catch (const std::exception& error) {
    std::cerr << "fxdesk: the events were not kept in the event store " << file.string() << ": "
              << error.what() << std::endl;
  }
  // Reached both when no counts were asked for and after a failure, so an empty map does not tell
  // the caller which it was.
  return {};
}

}  // namespace

FetchedEvents fetch_calendar_events(const CalendarRequest& request, const PageSource& source,
                                    const FetchWatch& watch) {
  // Read once and passed on, so the fetch and the saved days agree on what today is even if
  // midnight passes in between.
  const Date today = kelo::local_today();
  FetchedEvents fetched{{}, request.view, {}};
  // A reference into the result: the request stays untouched, and what is changed here travels
  // back with the events.
  CalendarView& view = fetched.view;
  if (request.period.kind == Kind::range) {
    view.first_day = request.period.from;
    view.last_day = request.period.to;
  }
  if (request.site == CalendarSite::forex_factory) {
    fetched.events = forex_factory_events(request.period, today, view, source, watch);
  } else {
    // The widget is asked for its times in the display zone where it has a name for it, else
    // in UTC, and they are converted here.
    const auto widget_zone = widget_zone_name(view.display_zone);
    // The page zone must name the same zone the widget is asked for in the call below, since the
    // events' times are later read in it. Changing one without the other would shift each time
    // shown.
    view.page_zone = widget_zone ? view.display_zone : std::string(utc_zone);
    fetched.events = fx_street_events(
        request.period, today, widget_zone.value_or(std::string(utc_widget_zone)), source, watch);
  }
  // A fetch that noted a failure is not saved even if it brought some rows, as when one month page
  // of a range is missing. An empty result is not saved either.
  if (request.store_file && !watch.failed() && !fetched.events.empty())
    fetched.revision_counts = keep_in_store(*request.store_file, request.site, request.period,
                                            today, fetched.events, request.revision_counts);
  return fetched;
}

Sheet fetch_calendar(const CalendarRequest& request, const PageSource& source,
                     const FetchWatch& watch) {
  const FetchedEvents fetched = fetch_calendar_events(request, source, watch);
  return calendar_sheet(fetched.events, fetched.view);
}

Sheet fetch_news(const PageSource& source, const FetchWatch& watch) {
  const kelo::ForexFactory client = forex_factory(source, watch);
  // `std::get` throws std::bad_variant_access if the client's result holds another alternative
  // than the records.
  return news_sheet(std::get<kelo::Records>(client.get_news_stories()));
}

Sheet fetch_news_item(std::string_view url, const PageSource& source, const FetchWatch& watch) {
  const kelo::ForexFactory client = forex_factory(source, watch);
  return news_item_sheet(std::get<kelo::NewsItemDetails>(client.news_event_info(url)));
}

}  // namespace fxcli
