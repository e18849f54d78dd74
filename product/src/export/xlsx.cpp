/*
 * Writes calendar events as an Excel workbook through libxlsxwriter. Events are split by source,
 * each source with events gets its own sheet, and an optional further sheet sets both sources side
 * by side as the matcher pairs them. Formats hands out the workbook's shared cell formats, while
 * Sheet tracks the current row and the column widths. The library writes the file when the
 * workbook is closed, so closing must come before the temporary file is committed or read back.
 */
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "exported_event.hpp"
#include "fxproduct/export.hpp"
#include "fxproduct/export/look.hpp"
#include "matcher/matcher.hpp"
#include "output_file.hpp"
#include "surprise/figure_decimals.hpp"

namespace fxproduct {
namespace {

using exporting::ExportedEvent;
using fxcore::EventSource;

// Used when an exception leaves the workbook open: closing is what frees it. The error code is
// dropped here, so the normal path closes the workbook itself.
struct WorkbookClose {
  void operator()(lxw_workbook* workbook) const noexcept { workbook_close(workbook); }
};

// Widths in characters: the longest text of a column, within reason.
constexpr double narrowest_column = 6;
constexpr double widest_column = 60;

double width_of(std::string_view text) {
  // Code points, not bytes: a name with accents is no wider for its UTF-8.
  return static_cast<double>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The formats of one workbook, made once each.
class Formats {
 public:
  // The workbook owns the formats made here, so these pointers hold only until it is closed.
  explicit Formats(lxw_workbook* workbook) : workbook_(workbook) {
    header_ = workbook_add_format(workbook_);
    format_set_bold(header_);
    format_set_bottom(header_, LXW_BORDER_THIN);
  }

  [[nodiscard]] lxw_format* header() const noexcept { return header_; }

  // A release: day and minute, or the day alone.
  [[nodiscard]] lxw_format* release(bool with_time) {
    // A reference to the member, so the format made on the first call is kept for later ones.
    lxw_format*& format = with_time ? date_time_ : date_;
    if (format == nullptr) {
      format = workbook_add_format(workbook_);
      format_set_num_format(format, with_time ? "yyyy-mm-dd hh:mm" : "yyyy-mm-dd");
    }
    return format;
  }

  // Null when the impact has no colour, which leaves the cell with the default format.
  [[nodiscard]] lxw_format* impact(fxcore::Impact impact) {
    const auto colour = impact_colour(impact);
    if (!colour)
      return nullptr;
    // The enum value is the index, so impacts must stay within 0 to 4.
    lxw_format*& format = impacts_[static_cast<std::size_t>(impact)];
    if (format == nullptr) {
      format = workbook_add_format(workbook_);
      format_set_pattern(format, LXW_PATTERN_SOLID);
      format_set_bg_color(format, *colour);
    }
    return format;
  }

  // A figure's cell: in the page's unit and precision for a number ("0.0"%"" shows 0.4 as
  // "0.4%"), coloured by the site's better/worse mark.
  [[nodiscard]] lxw_format* figure(const fxcore::Figure& figure, bool as_number) {
    const auto colour = outcome_colour(figure.mark);
    std::string number_format;
    if (as_number)
      number_format = number_format_of(figure);
    // Nothing to set: null stands for the default format.
    if (!colour && number_format.empty())
      return nullptr;
    // Figures with the same number format and colour share one format. 0xFFFFFFFF stands for "no
    // colour" and cannot clash with a real one, since RGB colours end at 0xFFFFFF.
    auto key = std::make_tuple(number_format, colour.value_or(0xFFFFFFFF));
    auto& format = figures_[key];
    if (format == nullptr) {
      format = workbook_add_format(workbook_);
      if (!number_format.empty())
        format_set_num_format(format, number_format.c_str());
      if (colour)
        format_set_font_color(format, *colour);
    }
    return format;
  }

 private:
  static std::string number_format_of(const fxcore::Figure& figure) {
    const int decimals = decimals_of(figure);
    // One decimal gives "0.0" and none gives "0"; with the unit "K" these become 0.0"K" and 0"K".
    std::string format = decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0')
                                      : std::string("0");
    if (figure.unit.empty())
      return format;
    // Quoted, so that "%" is the page's unit and not Excel's multiply-by-100; units other than
    // plain letters and "%" keep Excel's general format.
    const bool plain = std::all_of(figure.unit.begin(), figure.unit.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '%';
    });
    return plain ? format + "\"" + figure.unit + "\"" : std::string("General");
  }

  lxw_workbook* workbook_;
  lxw_format* header_ = nullptr;
  lxw_format* date_ = nullptr;
  lxw_format* date_time_ = nullptr;
  std::array<lxw_format*, 5> impacts_{};
  std::map<std::tuple<std::string, std::uint32_t>, lxw_format*> figures_;
};

// One worksheet being filled: a header row, then rows of cells; widths follow the cells.
class Sheet {
 public:
  // Writes the titles into row 0 and moves on, so the caller starts at row 1. The number of titles
  // fixes the number of columns: writing to a column beyond them would run past the widths.
  Sheet(lxw_workbook* workbook, Formats& formats, const char* name,
        const std::vector<std::string>& titles)
      : sheet_(workbook_add_worksheet(workbook, name)), formats_(formats), widths_(titles.size()) {
    if (sheet_ == nullptr)
      throw ExportError(std::string("cannot add the sheet ") + name);
    for (std::size_t column = 0; column < titles.size(); ++column)
      text(column, titles[column], formats_.header());
    ++row_;
  }

  void text(std::size_t column, std::string_view value, lxw_format* format = nullptr) {
    // An empty value writes no cell at all, so its format is not applied either.
    if (value.empty())
      return;
    // The library needs a zero-terminated string, which a string_view does not promise.
    worksheet_write_string(sheet_, row_, cell(column), std::string(value).c_str(), format);
    fit(column, width_of(value));
  }

  // The width follows the text the reader sees, not the digits of the stored number.
  void number(std::size_t column, double value, std::string_view shown, lxw_format* format) {
    worksheet_write_number(sheet_, row_, cell(column), value, format);
    fit(column, width_of(shown));
  }

  // The release in the display zone: a date-time cell, or a date cell without a clock time.
  void release(std::size_t column, const ShownTime& shown) {
    if (!shown.date)
      return;
    // Starts at zero, so a release without a clock time leaves hour and minute at 0.
    lxw_datetime when{};
    when.year = static_cast<int>(shown.date->year());
    when.month = static_cast<int>(static_cast<unsigned>(shown.date->month()));
    when.day = static_cast<int>(static_cast<unsigned>(shown.date->day()));
    if (shown.time_of_day) {
      // The time counts minutes since midnight: 510 gives 8 and 30.
      when.hour = static_cast<int>(shown.time_of_day->count() / 60);
      when.min = static_cast<int>(shown.time_of_day->count() % 60);
    }
    worksheet_write_datetime(sheet_, row_, cell(column), &when,
                             formats_.release(shown.time_of_day.has_value()));
    // The lengths of "2025-01-31 08:30" and "2025-01-31".
    fit(column, shown.time_of_day ? 16 : 10);
  }

  // A figure as two cells: its number in the page's unit, then the page's text.
  void figure(std::size_t column, const fxcore::Figure& value) {
    // A figure that could not be read as a number leaves this cell blank; its text still appears
    // in the next column. The text cell takes only the colour, as a number format would mean
    // nothing there.
    if (value.value)
      number(column, *value.value, value.text, formats_.figure(value, true));
    text(column + 1, value.text, formats_.figure(value, false));
  }

  void next_row() { ++row_; }

  // Frozen header, filter over every row, fitted widths.
  void finish() {
    // Needs at least one title, or the subtraction would wrap around.
    const auto last_column = cell(widths_.size() - 1);
    worksheet_freeze_panes(sheet_, 1, 0);
    // The current row is the next free one, so the last filled row is one less. Three releases
    // leave it at 4 and the filter covers rows 0 to 3. A sheet without releases still includes the
    // blank row 1.
    worksheet_autofilter(sheet_, 0, 0, row_ > 1 ? row_ - 1 : 1, last_column);
    for (std::size_t column = 0; column < widths_.size(); ++column) {
      // Room for the filter button beside the header's text.
      const double width = std::clamp(widths_[column] + 3, narrowest_column, widest_column);
      worksheet_set_column(sheet_, cell(column), cell(column), width, nullptr);
    }
  }

 private:
  static lxw_col_t cell(std::size_t column) { return static_cast<lxw_col_t>(column); }
  void fit(std::size_t column, double width) { widths_[column] = std::max(widths_[column], width); }

  lxw_worksheet* sheet_;
  // A reference shared by all sheets, so the formats must outlive each sheet.
  Formats& formats_;
  std::vector<double> widths_;
  lxw_row_t row_ = 0;
};

std::string_view sheet_name(EventSource source) {
  return source == EventSource::fx_street ? "FX Street" : "Forex Factory";
}

// Fills one sheet with the releases of one source. The column numbers below must match the titles:
// a figure takes two columns, number first, so the actual fills 5 and 6, the forecast 8 and 9, and
// the previous figure 10 and 11. With no rows the sheet has its titles only.
void write_source_sheet(lxw_workbook* workbook, Formats& formats, const char* name,
                        std::span<const ExportedEvent> rows, std::string_view forecast,
                        const std::string& display_zone) {
  const std::string forecast_word(forecast);
  Sheet sheet(workbook, formats, name,
              {"Release (" + display_zone + ")", "Time (" + display_zone + ")", "Currency",
               "Impact", "Event", "Actual", "Actual text", "Better/worse", forecast_word,
               forecast_word + " text", "Previous", "Previous text", "Previous revised from"});
  for (const ExportedEvent& exported : rows) {
    const fxcore::CalendarEvent& event = *exported.event;
    sheet.release(0, exported.shown);
    sheet.text(1, exporting::shown_time_text(exported));
    sheet.text(2, event.currency);
    sheet.text(3, impact_word(event.impact), formats.impact(event.impact));
    sheet.text(4, event.name);
    sheet.figure(5, event.actual);
    // Gets the same colour as the actual figure it judges.
    sheet.text(7, outcome_word(event.actual.mark), formats.figure(event.actual, false));
    sheet.figure(8, event.forecast);
    sheet.figure(10, event.previous);
    sheet.text(12, event.previous_revised_from);
    sheet.next_row();
  }
  sheet.finish();
}

// The words for what a pair disagrees on, or which site alone lists the release.
std::string differences_of(const matcher::Release& release) {
  if (!release.fx_street)
    return "only on Forex Factory";
  if (!release.forex_factory)
    return "only on FX Street";
  std::string words;
  for (const auto& [difference, word] : {std::pair{matcher::Difference::time, "time"},
                                         std::pair{matcher::Difference::forecast, "forecast"},
                                         std::pair{matcher::Difference::actual, "actual"}}) {
    // A pair that differs in time and actual gives "time, actual"; one that agrees gives an empty
    // text, and so a blank cell.
    if (release.has(difference))
      words += (words.empty() ? "" : ", ") + std::string(word);
  }
  return words;
}

// Pairs the two sources' releases and writes one row for each, including those only one site
// lists. The matcher answers with positions in the lists it was given, and these serve as
// positions in the rows too, so lists and rows must keep the same order.
void write_both_sources_sheet(lxw_workbook* workbook, Formats& formats,
                              std::span<const ExportedEvent> forex_factory,
                              std::span<const ExportedEvent> fx_street,
                              const std::string& display_zone) {
  // The matcher works on events, while the rows only point to them, so the events are copied.
  std::vector<fxcore::CalendarEvent> lists[2];
  for (const auto& [list, rows] :
       {std::pair{&lists[0], forex_factory}, std::pair{&lists[1], fx_street}})
    for (const ExportedEvent& exported : rows)
      list->push_back(*exported.event);
  // The instants are worked out already: the matcher's clock reads them by the event's place.
  const auto clock_of = [](std::span<const ExportedEvent> rows,
                           const std::vector<fxcore::CalendarEvent>& list) {
    return [rows, &list](const fxcore::CalendarEvent& event) -> std::optional<std::int64_t> {
      // The position comes from the event's address, so the matcher must pass on the list's own
      // elements rather than copies, and the lists must not change while the clocks are in use.
      const auto index = static_cast<std::size_t>(&event - list.data());
      if (index >= rows.size() || !rows[index].instant)
        return std::nullopt;
      return rows[index].instant->time_since_epoch().count();
    };
  };
  const matcher::MatchResult match = matcher::match_events(
      lists[0], lists[1], clock_of(forex_factory, lists[0]), clock_of(fx_street, lists[1]));

  Sheet sheet(workbook, formats, "Both sources",
              {"Release (" + display_zone + ")", "Currency", "Impact", "Forex Factory event",
               "FX Street event", "Forex Factory actual", "FX Street actual", "Forecast",
               "Consensus", "Forex Factory previous", "FX Street previous", "Differs"});
  for (const matcher::Release& release : match.releases) {
    const ExportedEvent* left =
        release.forex_factory ? &forex_factory[*release.forex_factory] : nullptr;
    const ExportedEvent* right = release.fx_street ? &fx_street[*release.fx_street] : nullptr;
    // Forex Factory's side gives the time, currency and impact where it exists, else FX Street's.
    // One of the two must be there.
    const ExportedEvent& first = left != nullptr ? *left : *right;
    sheet.release(0, first.shown);
    sheet.text(1, first.event->currency);
    const fxcore::Impact impact = first.event->impact;
    sheet.text(2, impact_word(impact), formats.impact(impact));
    for (const auto& [column, side] :
         {std::pair{std::size_t{3}, left}, std::pair{std::size_t{4}, right}}) {
      if (side == nullptr)
        continue;
      const fxcore::CalendarEvent& event = *side->event;
      // 0 for Forex Factory and 1 for FX Street, which places the two sites' values next to each
      // other: actual in 5 and 6, forecast in 7 and 8, previous in 9 and 10.
      const std::size_t offset = column - 3;
      sheet.text(column, event.name);
      sheet.text(5 + offset, event.actual.text, formats.figure(event.actual, false));
      sheet.text(7 + offset, event.forecast.text);
      sheet.text(9 + offset, event.previous.text);
    }
    sheet.text(11, differences_of(release));
    sheet.next_row();
  }
  sheet.finish();
}

// Writes the whole workbook to `path` and throws ExportError when it cannot be created or closed
// without an error.
void write_workbook(std::span<const fxcore::CalendarEvent> events, const ExportZones& zones,
                    const XlsxOptions& options, const std::filesystem::path& path) {
  std::unique_ptr<lxw_workbook, WorkbookClose> workbook(workbook_new(path.c_str()));
  if (!workbook)
    throw ExportError(exporting::file_error(path, "cannot be written"));
  Formats formats(workbook.get());

  std::vector<ExportedEvent> by_source[2];
  // Sorted by enum value, which keeps the order of the events within each source. The rows point
  // into the caller's events, which must live until the sheets are written.
  for (const ExportedEvent& exported : exporting::exported_events(events, zones))
    by_source[static_cast<std::size_t>(exported.event->source)].push_back(exported);
  bool any = false;
  for (const EventSource source : {EventSource::forex_factory, EventSource::fx_street}) {
    const auto& rows = by_source[static_cast<std::size_t>(source)];
    if (rows.empty())
      continue;
    any = true;
    write_source_sheet(workbook.get(), formats, std::string(sheet_name(source)).c_str(), rows,
                       source == EventSource::fx_street ? "Consensus" : "Forecast",
                       zones.display_zone);
  }
  // Without any events the workbook still gets one sheet, with titles only.
  if (!any)
    write_source_sheet(workbook.get(), formats, "Calendar", {}, "Forecast", zones.display_zone);
  // Index 0 holds Forex Factory's rows and 1 FX Street's, the order the sheet expects.
  if (options.both_sources)
    write_both_sources_sheet(workbook.get(), formats, by_source[0], by_source[1],
                             zones.display_zone);

  // Released first, because closing frees the workbook even on an error and the deleter must not
  // close it again. This is where a failure to write the file shows up.
  const lxw_error closed = workbook_close(workbook.release());
  if (closed != LXW_NO_ERROR)
    throw ExportError(
        exporting::file_error(path, std::string("cannot be written: ") + lxw_strerror(closed)));
}

}  // namespace

void write_xlsx(std::span<const fxcore::CalendarEvent> events, const ExportZones& zones,
                const XlsxOptions& options, const std::filesystem::path& file, WriteMode mode) {
  // The library opens the temporary file by its path and fills it. Only a workbook closed without
  // an error reaches commit; an exception leaves the destination as it was.
  exporting::PendingFile pending(file, mode);
  write_workbook(events, zones, options, pending.path());
  pending.commit();
}

void write_xlsx(std::span<const fxcore::CalendarEvent> events, const ExportZones& zones,
                const XlsxOptions& options, std::ostream& out) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  // Serves only as a scratch file: without a commit, nothing gets the name given here and the
  // temporary file is removed on return. The replace mode keeps a file that happens to have this
  // name from stopping the export.
  exporting::PendingFile pending(folder / "fxdesk-export.xlsx", WriteMode::replace);
  write_workbook(events, zones, options, pending.path());
  // Opened only now, after the workbook has been closed and its content is in the file.
  std::ifstream written(pending.path(), std::ios::binary);
  out << written.rdbuf();
  if (!written || !out)
    throw ExportError("the workbook could not be written to the output");
}

}  // namespace fxproduct
