#pragma once

/// @file
/// @brief The output formats and the writers that turn a `Sheet` into text.

#include <string>
#include <string_view>

#include "sheet.hpp"

namespace fxcli {

/// @brief How results are written to standard output.
enum class OutputFormat {
  table,  ///< columns aligned for a terminal
  csv,    ///< a header line and one line per row, by the calendar library's CSV writer
  json,   ///< one JSON array of objects
  jsonl,  ///< one JSON object per line
  ics,    ///< an iCalendar file of the calendar's events, for calendar applications
  xlsx,   ///< an Excel workbook of the calendar's events; never written to a terminal
};

/// @brief Whether `format` writes the rows of a `Sheet` (table, csv, json, jsonl) rather than
/// the calendar's events themselves (ics, xlsx).
[[nodiscard]] constexpr bool writes_rows(OutputFormat format) noexcept {
  return format != OutputFormat::ics && format != OutputFormat::xlsx;
}

/// @brief The format named `name` ("table", "csv", "json", "jsonl", "ics", "xlsx"); throws
/// std::invalid_argument for another name.
[[nodiscard]] OutputFormat output_format_named(std::string_view name);

/// @brief "table", "csv", "json", "jsonl", "ics" or "xlsx".
[[nodiscard]] std::string output_format_name(OutputFormat format);

/// @brief Whether the table may use colour.
enum class Colour { off, on };

/// @brief `sheet` in `format`, one of the formats that `writes_rows`. Numbers stay numbers in JSON
/// and absent values are null; in the table and CSV an absent value is an empty cell.
[[nodiscard]] std::string format_sheet(const Sheet& sheet, OutputFormat format,
                                       Colour colour = Colour::off);

/// @brief `sheet` as an aligned table: a heading line, then one line per row. Control
/// characters a page may carry are shown as U+FFFD, so no page can drive the terminal.
[[nodiscard]] std::string format_table(const Sheet& sheet, Colour colour);

/// @brief `sheet` as CSV, written by `kelo::RecordTable`: the header line even without rows.
[[nodiscard]] std::string format_csv(const Sheet& sheet);

/// @brief `sheet` as a JSON array (`lines` clear) or as one JSON object per line (set).
[[nodiscard]] std::string format_json(const Sheet& sheet, bool lines);

}  // namespace fxcli
