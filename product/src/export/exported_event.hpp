#pragma once

// An event with its times worked out once for every export format.

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fxcore/calendar_event.hpp"
#include "fxproduct/calendar_view.hpp"
#include "fxproduct/export.hpp"

namespace fxproduct::exporting {

struct ExportedEvent {
  const fxcore::CalendarEvent* event = nullptr;
  /// The day and clock time in the display zone.
  ShownTime shown;
  /// The release instant, for an event with a date and a clock time.
  std::optional<std::chrono::sys_seconds> instant;
};

/// `events` in their order, with their times in `zones`.
[[nodiscard]] std::vector<ExportedEvent> exported_events(
    std::span<const fxcore::CalendarEvent> events, const ExportZones& zones);

/// "08:30" for a clock time in the display zone, else the page's own time text ("All Day").
[[nodiscard]] std::string shown_time_text(const ExportedEvent& exported);

/// Whether the page marks the event's time as not fixed yet.
[[nodiscard]] bool is_tentative(const fxcore::CalendarEvent& event);

/// The shortest text that reads back as `number` ("137", "0.4", "-2.1").
[[nodiscard]] std::string number_text(double number);

/// "Consensus" when every event is FX Street's (its word for the forecast), else "Forecast".
[[nodiscard]] std::string forecast_word(std::span<const fxcore::CalendarEvent> events);

}  // namespace fxproduct::exporting
