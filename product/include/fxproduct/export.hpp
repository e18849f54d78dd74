#pragma once

/// @file
/// @brief Calendar events in the trader's own tools: a CSV file of what a table shows, an
/// iCalendar file or feed for calendar applications, and an Excel workbook.
///
/// @code
///   const fxproduct::ExportZones zones{.display_zone = "Europe/London"};
///   fxproduct::write_trader_csv(shown_events, zones, folder / "week.csv");
///
///   fxproduct::IcsOptions ics;
///   ics.alarm_impacts = {fxcore::Impact::high};
///   ics.sequences = fxproduct::ics_sequences(store.events(period));
///   fxproduct::write_ics(shown_events, zones, ics, folder / "week.ics");
///
///   fxproduct::write_xlsx(shown_events, zones, {.both_sources = true}, folder / "week.xlsx");
/// @endcode
///
/// Every writer takes the events as they are to be exported: the caller has applied its filters
/// already. Figures are the pages' own texts with their units, empty where the page has none;
/// numbers stand beside them only where the text reads as one, never a made-up 0.
///
/// A file is written to a temporary beside it and put in place in one step, so a reader never
/// sees half a file; an existing file is replaced only with `WriteMode::replace`.

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fxcore/calendar_event.hpp"
#include "fxproduct/calendar_view.hpp"
#include "fxproduct/zones.hpp"
#include "fxstore/event_store.hpp"

namespace fxproduct {

/// @brief The zones an export reads the events' times in and shows them in (IANA names).
struct ExportZones {
  /// @brief The zone times and days are shown in.
  std::string display_zone{utc_zone};
  /// @brief The zone Forex Factory events' times are written in.
  std::string forex_factory_zone{default_page_zone};
  /// @brief The zone FX Street events' times are written in: the zone the widget was asked for.
  std::string fx_street_zone{utc_zone};

  /// @brief The zone the times of `source`'s events are written in.
  [[nodiscard]] const std::string& page_zone(fxcore::EventSource source) const noexcept {
    return source == fxcore::EventSource::fx_street ? fx_street_zone : forex_factory_zone;
  }
};

/// @brief The zones of a calendar `view` read in one site's page zone: its display zone, and its
/// page zone for whichever site's events it holds.
[[nodiscard]] ExportZones export_zones(const CalendarView& view);

/// @brief What to do when the output file exists already.
enum class WriteMode {
  keep_existing,  ///< leave it as it is and raise `ExportError`
  replace,        ///< replace it (the caller asked to)
};

/// @brief A file could not be written, or exists and was not to be replaced. The message names
/// the file; nothing was left behind.
class ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// @brief Writes `text` to `file` as every exporter writes: through a temporary file beside it,
/// put in place in one step.
/// @throws ExportError when `file` exists and `mode` is `keep_existing`, or cannot be written
void write_text_file(const std::filesystem::path& file, std::string_view text,
                     WriteMode mode = WriteMode::keep_existing);

// --- The trader's CSV ---------------------------------------------------------------------------

/// @brief The header of the trader's CSV for `events` shown in `display_zone`: "Date",
/// "Time (<zone>)", "Currency", "Impact", "Event", "Actual", "Actual value", "Better/worse",
/// "Forecast" ("Consensus" when every event is FX Street's), "Forecast value", "Previous",
/// "Previous value", "Previous revised from", "Release (UTC)".
[[nodiscard]] std::string trader_csv_header(std::span<const fxcore::CalendarEvent> events,
                                            std::string_view display_zone);

/// @brief `events` as the trader's CSV (RFC 4180, CRLF line ends, UTF-8), one row per event
/// in the given order: the day ("2026-03-11") and 24-hour time ("08:30") in the display zone, or
/// the page's own time text ("All Day", "Tentative"); the impact's word; the figures as the page
/// writes them ("137K", "<0.1%") with their numbers beside them (137, 0.1); blanks blank; the
/// release's ISO 8601 instant in UTC for a timed release. A text a spreadsheet would take for a
/// formula ("=1+1", "@SUM") is written with a leading apostrophe.
[[nodiscard]] std::string trader_csv_text(std::span<const fxcore::CalendarEvent> events,
                                          const ExportZones& zones);

/// @brief Writes `trader_csv_text` to `out`.
void write_trader_csv(std::span<const fxcore::CalendarEvent> events, const ExportZones& zones,
                      std::ostream& out);

/// @brief Writes `trader_csv_text` to `file`.
/// @throws ExportError when `file` exists and `mode` is `keep_existing`, or cannot be written
void write_trader_csv(std::span<const fxcore::CalendarEvent> events, const ExportZones& zones,
                      const std::filesystem::path& file, WriteMode mode = WriteMode::keep_existing);

// --- iCalendar ----------------------------------------------------------------------------------

/// @brief How events become calendar entries.
struct IcsOptions {
  /// @brief The impacts whose releases get a reminder; none when empty.
  std::set<fxcore::Impact> alarm_impacts;
  /// @brief How long before the release the reminder comes.
  std::chrono::minutes alarm_before{15};
  /// @brief Each event's revision count by `fxcore::event_key`, from `ics_sequences`; an event
  /// not listed has sequence 0.
  std::map<std::string, int> sequences;
  /// @brief The time the entries are stamped with (DTSTAMP); the current time when absent.
  std::optional<std::chrono::sys_seconds> stamp;
  /// @brief The calendar's name in calendar applications.
  std::string calendar_name = "fxdesk economic calendar";
};

/// @brief Each stored event's iCalendar SEQUENCE by `fxcore::event_key`: how many saves of the
/// store changed what it knows of the event (its day, time, impact, figures, listing). The
/// store only adds revisions, so the number only grows, and two exports of the same store agree.
[[nodiscard]] std::map<std::string, int> ics_sequences(
    std::span<const fxstore::StoredEvent> stored);

/// @brief The UID of `event`'s entry: its `fxcore::event_key`, with every character but ASCII
/// letters, digits and '.' written as '-' and two hex digits, followed by "@fxdesk"
/// ("forex-5Ffactory-7Cid-3A141520@fxdesk"). The same event always gets the same UID.
[[nodiscard]] std::string ics_uid(const fxcore::CalendarEvent& event);

/// @brief `events` as an iCalendar (RFC 5545) text: one VEVENT per dated event, with summary
/// "USD CPI m/m (high)", the start at the release instant in UTC (an event without a clock time
/// as a whole day, a tentative one with STATUS:TENTATIVE), a description of its forecast,
/// previous and, once released, its actual and better/worse; a display alarm
/// `options.alarm_before` ahead for the impacts chosen. Undated events are left out. Also what
/// a calendar feed serves.
[[nodiscard]] std::string ics_text(std::span<const fxcore::CalendarEvent> events,
                                   const ExportZones& zones, const IcsOptions& options);

/// @brief Writes `ics_text` to `out`.
void write_ics(std::span<const fxcore::CalendarEvent> events, const ExportZones& zones,
               const IcsOptions& options, std::ostream& out);

/// @brief Writes `ics_text` to `file`.
/// @throws ExportError when `file` exists and `mode` is `keep_existing`, or cannot be written
void write_ics(std::span<const fxcore::CalendarEvent> events, const ExportZones& zones,
               const IcsOptions& options, const std::filesystem::path& file,
               WriteMode mode = WriteMode::keep_existing);

// --- Excel --------------------------------------------------------------------------------------

/// @brief What the workbook holds beside a sheet per source.
struct XlsxOptions {
  /// @brief Adds a "Both sources" sheet: the two sites' events paired release by release.
  bool both_sources = false;
};

/// @brief Writes `events` as an Excel workbook to `file`: a sheet per source present ("Forex
/// Factory", "FX Street"; one "Calendar" sheet when there are no events), each with a frozen
/// header row, an auto-filter and fitted column widths. The release is a date-time cell in the
/// display zone (a date cell without a clock time); each figure is a number cell in the page's
/// unit and precision (0.4 shown "0.4%") beside the page's text, blank where the page has none;
/// the impact and the better/worse figures are coloured as the window colours them.
/// @throws ExportError when `file` exists and `mode` is `keep_existing`, or cannot be written
void write_xlsx(std::span<const fxcore::CalendarEvent> events, const ExportZones& zones,
                const XlsxOptions& options, const std::filesystem::path& file,
                WriteMode mode = WriteMode::keep_existing);

/// @brief Writes the workbook of `write_xlsx` to `out` (through a temporary file).
/// @throws ExportError when the temporary file cannot be written
void write_xlsx(std::span<const fxcore::CalendarEvent> events, const ExportZones& zones,
                const XlsxOptions& options, std::ostream& out);

}  // namespace fxproduct
