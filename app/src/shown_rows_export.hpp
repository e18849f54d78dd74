#pragma once

/// @file
/// @brief The window's export: what a calendar table shows, as the trader's CSV, an iCalendar
/// file or an Excel workbook, by the file's ending.

#include <QString>

#include <filesystem>

#include "fxcore/calendar_event.hpp"

namespace fxdesk {

class DisplayZones;

/// @brief The formats of the window's export, as a file dialog's filter list.
[[nodiscard]] QString shown_rows_export_filters();

/// @brief Writes `events` (the rows as filtered and shown) to `file` in the format its ending
/// names (".csv", ".ics", ".xlsx"; another ending is CSV), times in the display zone of `zones`;
/// FX Street times are read in `fx_street_zone`. Replaces `file` only when `replace` is set.
/// @throws fxproduct::ExportError when the file exists and `replace` is not set, or cannot be
/// written.
void export_shown_rows(const fxcore::CalendarEvents& events, const DisplayZones& zones,
                       const QString& fx_street_zone, const std::filesystem::path& file,
                       bool replace);

}  // namespace fxdesk
