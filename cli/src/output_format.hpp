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
};

/// @brief The format named `name` ("table", "csv", "json", "jsonl"); throws
/// std::invalid_argument for another name.
[[nodiscard]] OutputFormat output_format_named(std::string_view name);

/// @brief "table", "csv", "json" or "jsonl".
[[nodiscard]] std::string output_format_name(OutputFormat format);

/// @brief Whether the table may use colour.
enum class Colour { off, on };

/// @brief `sheet` in `format`. Numbers stay numbers in JSON and absent values are null; in the
/// table and CSV an absent value is an empty cell.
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
