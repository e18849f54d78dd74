/*
 * Hands the event and the zone's id, as a string, to the product layer, which works out the
 * instant.
 */
#include "release_instant.hpp"

#include "fxproduct/zones.hpp"

namespace fxdesk {

std::optional<std::chrono::sys_seconds> release_instant(const fxcore::CalendarEvent& event,
                                                        const QTimeZone& page_zone) {
  return fxproduct::release_instant(event, page_zone.id().toStdString());
}

}  // namespace fxdesk
