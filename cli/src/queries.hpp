#pragma once

/// @file
/// @brief The fetches behind the commands: a client per query, pointed at the page source and
/// watched for failures, and its result as a `Sheet`.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "calendar_sheet.hpp"
#include "fetch_watch.hpp"
#include "page_source.hpp"
#include "period.hpp"
#include "sheet.hpp"

namespace fxcli {

/// @brief The calendar sites.
enum class CalendarSite { forex_factory, fx_street };

/// @brief One calendar command: the site, the days, and what to keep and how to show it.
struct CalendarRequest {
  CalendarSite site = CalendarSite::forex_factory;
  Period period;
  CalendarView view;
  /// @brief The event store to keep the fetched events in; absent to keep them nowhere.
  std::optional<std::filesystem::path> store_file;
  /// @brief Whether to read back each kept event's revision count (for iCalendar SEQUENCE).
  bool revision_counts = false;
};

/// @brief A site's events as fetched, with the view to show them in: its page zone the one the
/// events' times are in, its days those of a range.
struct FetchedEvents {
  fxcore::CalendarEvents events;
  CalendarView view;
  /// @brief Each kept event's revision count by event key, when the request asked for them.
  std::map<std::string, int> revision_counts;
};

/// @brief The unfiltered events of `request`; see `fetch_calendar`. When the request names a
/// store and the fetch succeeded, the events are saved there for the days the page showed; a
/// store that cannot be written is reported on standard error and changes nothing else.
[[nodiscard]] FetchedEvents fetch_calendar_events(const CalendarRequest& request,
                                                  const PageSource& source,
                                                  const FetchWatch& watch);

/// @brief The events of `request`. A failed fetch is reported by the client, noted in `watch`,
/// and gives no rows. Forex Factory ranges are read from the month pages they span.
[[nodiscard]] Sheet fetch_calendar(const CalendarRequest& request, const PageSource& source,
                                   const FetchWatch& watch);

/// @brief The stories of the Forex Factory news list.
[[nodiscard]] Sheet fetch_news(const PageSource& source, const FetchWatch& watch);

/// @brief The title and links of the Forex Factory news item at `url`.
[[nodiscard]] Sheet fetch_news_item(std::string_view url, const PageSource& source,
                                    const FetchWatch& watch);

}  // namespace fxcli
