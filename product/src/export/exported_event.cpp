/*
 * Works out an event's times once, so that the export formats show the same day, clock time and
 * instant. The other functions turn times, numbers and the forecast's title into the text those
 * formats share.
 */
#include "exported_event.hpp"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "fxproduct/zones.hpp"

namespace fxproduct::exporting {

std::vector<ExportedEvent> exported_events(std::span<const fxcore::CalendarEvent> events,
                                           const ExportZones& zones) {
  // Indexed by the source's enum value, so the two sources must be 0 and 1.
  CalendarView views[2];
  for (const auto source : {fxcore::EventSource::forex_factory, fxcore::EventSource::fx_street}) {
    CalendarView& view = views[static_cast<std::size_t>(source)];
    view.page_zone = zones.page_zone(source);
    view.display_zone = zones.display_zone;
  }
  std::vector<ExportedEvent> exported;
  exported.reserve(events.size());
  for (const fxcore::CalendarEvent& event : events) {
    const CalendarView& view = views[static_cast<std::size_t>(event.source)];
    // Holds the event's address, not a copy: the caller's events must outlive the result.
    exported.push_back({&event, shown_time(event, view), release_instant(event, view.page_zone)});
  }
  return exported;
}

std::string shown_time_text(const ExportedEvent& exported) {
  return exported.shown.time_of_day ? clock_text(*exported.shown.time_of_day)
                                    : exported.event->time_text;
}

bool is_tentative(const fxcore::CalendarEvent& event) {
  static constexpr std::string_view word = "tentative";
  const std::string_view text = event.time_text;
  return text.size() == word.size() &&
         std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
           // Folds ASCII capitals only, without regard to the locale.
           return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
         });
}

std::string number_text(double number) {
  // The shortest form of a double needs at most 24 characters, so the conversion fits.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, number);
  return {text, result.ptr};
}

std::string forecast_word(std::span<const fxcore::CalendarEvent> events) {
  // The check for emptiness matters: all_of is true for no events.
  const bool all_fx_street =
      !events.empty() && std::all_of(events.begin(), events.end(), [](const auto& event) {
        return event.source == fxcore::EventSource::fx_street;
      });
  return all_fx_street ? "Consensus" : "Forecast";
}

}  // namespace fxproduct::exporting
