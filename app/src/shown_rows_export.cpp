/*
 * Writes the given events to a file as iCalendar, Excel or CSV, choosing the format by the file's
 * ending and naming the time zones the export needs.
 */
#include "shown_rows_export.hpp"

#include <QTimeZone>

#include <algorithm>
#include <cctype>
#include <string>

#include "display_zones.hpp"
#include "fxproduct/export.hpp"

namespace fxdesk {
namespace {

// Makes the match ignore case: "week.ICS" gives ".ics". The character is taken as unsigned because
// `std::tolower` is undefined for negative values.
std::string lower_ending(const std::filesystem::path& file) {
  std::string ending = file.extension().string();
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ending;
}

}  // namespace

QString shown_rows_export_filters() {
  return QStringLiteral("CSV (*.csv);;iCalendar (*.ics);;Excel (*.xlsx)");
}

void export_shown_rows(const fxcore::CalendarEvents& events, const DisplayZones& zones,
                       const QString& fx_street_zone, const std::filesystem::path& file,
                       bool replace) {
  fxproduct::ExportZones export_zones;
  export_zones.display_zone = zones.display_zone().id().toStdString();
  export_zones.forex_factory_zone = zones.page_zone().id().toStdString();
  // When the street calendar's zone is not known, its times are taken to be in the display zone.
  export_zones.fx_street_zone =
      fx_street_zone.isEmpty() ? export_zones.display_zone : fx_street_zone.toStdString();
  const auto mode = replace ? fxproduct::WriteMode::replace : fxproduct::WriteMode::keep_existing;
  // Any other ending, or none, is written as CSV under the name given: "week.txt" holds CSV.
  const std::string ending = lower_ending(file);
  if (ending == ".ics")
    fxproduct::write_ics(events, export_zones, fxproduct::IcsOptions{}, file, mode);
  else if (ending == ".xlsx")
    fxproduct::write_xlsx(events, export_zones, fxproduct::XlsxOptions{}, file, mode);
  else
    fxproduct::write_trader_csv(events, export_zones, file, mode);
}

}  // namespace fxdesk
