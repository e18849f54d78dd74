#pragma once

/// @file
/// @brief The service's reading of the event store, over the command line's rules: which zone
/// a source's stored times are in, the rows of a calendar answer with the command line's JSON
/// field names, and release instants. (To be replaced by the product layer's calendar view when
/// it lands.)

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blackout.hpp"
#include "calendar_sheet.hpp"
#include "fxcore/calendar_event.hpp"
#include "fxstore/event_store.hpp"

namespace fxserve {

/// @brief The view the keeper fetches `source` with: Forex Factory pages in `page_zone`, the FX
/// Street widget asked for UTC, so that the store holds FX Street times in UTC.
[[nodiscard]] fxcli::CalendarView fetch_view(fxcore::EventSource source,
                                             const std::string& page_zone);

/// @brief The zone the store's times of `source` are in (see `fetch_view`).
[[nodiscard]] std::string stored_zone(fxcore::EventSource source, const std::string& page_zone);

/// @brief The stored events of `source` listed (not gone) from a day before `first` to a day
/// after `last`, so that a zone shift of the shown times loses none.
[[nodiscard]] fxcore::CalendarEvents listed_events(const fxstore::EventStore& store,
                                                   fxcore::EventSource source,
                                                   std::chrono::year_month_day first,
                                                   std::chrono::year_month_day last);

/// @brief `events` as the JSON array of the command line's `calendar --format json`.
[[nodiscard]] std::string calendar_json(const fxcore::CalendarEvents& events,
                                        const fxcli::CalendarView& view);

/// @brief The events of `events` with a release instant, as `Release`s.
[[nodiscard]] std::vector<Release> releases_of(const fxcore::CalendarEvents& events,
                                               std::string_view zone);

/// @brief The stored event whose `fxcore::event_key` is `key`, looked for in the weeks around
/// `today` of both sources; nothing when the store holds none.
[[nodiscard]] std::optional<fxstore::StoredEvent> find_event(const fxstore::EventStore& store,
                                                             std::string_view key,
                                                             std::chrono::year_month_day today);

/// @brief The day that the service's "today" is (the machine's local day, as the command line).
[[nodiscard]] std::chrono::year_month_day service_today();

}  // namespace fxserve
