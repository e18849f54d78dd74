/*
 * Writes calendar events as CSV for a spreadsheet: a header, then one row per event with its
 * times, figures and release instant. CsvLine does the separating and quoting for both header and
 * rows, so cell text passes through one place. The complete text is built before any of it goes to
 * a stream or file.
 */
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "exported_event.hpp"
#include "fxproduct/export.hpp"
#include "fxproduct/export/look.hpp"
#include "fxproduct/period.hpp"
#include "fxproduct/zones.hpp"
#include "output_file.hpp"

namespace fxproduct {
namespace {

using exporting::ExportedEvent;

// A spreadsheet opening the file would run a cell starting with one of these as a formula. A
// figure such as "-0.2%" is no formula and stays as the page writes it.
bool reads_as_formula(std::string_view text) {
  if (text.empty())
    return false;
  switch (text.front()) {
    case '=':
    case '+':
    case '@':
    case '\t':
    case '\r':
      return true;
    case '-':
      // "-0.2" and "-.5" are figures, while "-" alone and "-A1" count as formulas.
      return text.size() == 1 || !(text[1] == '.' || (text[1] >= '0' && text[1] <= '9'));
    default:
      return false;
  }
}

// One CSV line being written: cells separated by commas, quoted where RFC 4180 needs it.
struct CsvLine {
  std::string text;
  // Tracked apart from the text, because an empty first cell leaves the text empty and still needs
  // a comma after it.
  bool first = true;

  void add(std::string_view cell);
  void add(const fxcore::Figure& figure) {
    add(figure.text);
    add(figure.value ? exporting::number_text(*figure.value) : std::string());
  }
  std::string end() {
    text.append("\r\n");
    // Moves the text out, so the line is finished after this call.
    return std::move(text);
  }
};

// A quote inside a cell is doubled: a"b is written as "a""b". A formula gets an apostrophe in
// front and is always quoted: =A1 is written as "'=A1".
void CsvLine::add(std::string_view cell) {
  if (!first)
    text.push_back(',');
  first = false;
  const bool formula = reads_as_formula(cell);
  const bool quoted = formula || cell.find_first_of(",\"\r\n") != std::string_view::npos;
  if (quoted)
    text.push_back('"');
  if (formula)
    text.push_back('\'');
  for (const char c : cell) {
    if (c == '"')
      text.push_back('"');
    text.push_back(c);
  }
  if (quoted)
    text.push_back('"');
}

// The cells must keep the order of the titles in trader_csv_header. A figure fills two cells, the
// page's text and the number, so these calls make 14 cells for 14 titles. Missing values still add
// an empty cell, or later ones would move left.
std::string row_of(const ExportedEvent& exported) {
  const fxcore::CalendarEvent& event = *exported.event;
  CsvLine line;
  line.add(exported.shown.date ? format_date(*exported.shown.date) : std::string());
  line.add(exporting::shown_time_text(exported));
  line.add(event.currency);
  line.add(impact_word(event.impact));
  line.add(event.name);
  line.add(event.actual);
  line.add(outcome_word(event.actual.mark));
  line.add(event.forecast);
  line.add(event.previous);
  line.add(event.previous_revised_from);
  line.add(exported.instant ? iso_instant(*exported.instant) : std::string());
  return line.end();
}

}  // namespace

std::string trader_csv_header(std::span<const fxcore::CalendarEvent> events,
                              std::string_view display_zone) {
  const std::string forecast = exporting::forecast_word(events);
  CsvLine line;
  for (const std::string_view title :
       {"Date", "Time (", "Currency", "Impact", "Event", "Actual", "Actual value", "Better/worse",
        "Forecast", "Forecast value", "Previous", "Previous value", "Previous revised from",
        "Release (UTC)"}) {
    // An unfinished title used as a marker: the zone's name and the bracket are added here.
    if (title == "Time (")
      line.add("Time (" + std::string(display_zone) + ")");
    else if (title.starts_with("Forecast"))
      line.add(forecast + std::string(title.substr(8)));
    else
      line.add(title);
  }
  return line.end();
}

std::string trader_csv_text(std::span<const fxcore::CalendarEvent> events,
                            const ExportZones& zones) {
  std::string text = trader_csv_header(events, zones.display_zone);
  for (const ExportedEvent& exported : exporting::exported_events(events, zones))
    text += row_of(exported);
  return text;
}

void write_trader_csv(std::span<const fxcore::CalendarEvent> events, const ExportZones& zones,
                      std::ostream& out) {
  const std::string text = trader_csv_text(events, zones);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void write_trader_csv(std::span<const fxcore::CalendarEvent> events, const ExportZones& zones,
                      const std::filesystem::path& file, WriteMode mode) {
  write_text_file(file, trader_csv_text(events, zones), mode);
}

}  // namespace fxproduct
