#pragma once

/// @file
/// @brief `RecordTable`: a list of records as a table, with a CSV writer.

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "fxcore/record.hpp"
#include "fxcore/value.hpp"
#include "kelo/export.hpp"

namespace kelo {

using fxcore::Record;
using fxcore::Records;
using fxcore::Value;

/// @brief A list of records as a table: columns in order of first key occurrence, one row per
/// record, absent cells where a record lacks a column.
class KELO_API RecordTable {
 public:
  /// @brief A column given as one value per row, or as one value repeated on every row.
  struct Column {
    std::string name;
    std::variant<std::vector<Value>, Value> values;
  };

  /// @brief An empty table: neither columns nor rows.
  RecordTable() = default;

  /// @brief The table of `records`: the first record's keys in order, then each key first met in
  /// a later record; one row per record. An empty list gives an empty table.
  explicit RecordTable(const Records& records);

  /// @brief A table from columns in order. Lists must have equal lengths (else
  /// std::invalid_argument); a single value repeats on every row. Lists that are all empty give
  /// the columns and no rows; with only single values there is one row.
  static RecordTable from_columns(std::vector<Column> columns);

  /// @brief The column names, in order.
  const std::vector<std::string>& columns() const noexcept { return columns_; }
  /// @brief The number of rows.
  std::size_t row_count() const noexcept { return rows_; }
  /// @brief Whether the table has no rows.
  bool empty() const noexcept { return row_count() == 0; }
  /// @brief The cell at `row` and `column` (positions); throws std::out_of_range.
  const Value& cell(std::size_t row, std::size_t column) const;
  /// @brief The row at `row` as a record: every column in order, absent cells included.
  Record row(std::size_t row) const;

  /// @brief The CSV text: a header line, then one line per row; LF line ends, no index column.
  /// Text fields holding a comma, a double quote, CR or LF are quoted, inner quotes doubled. A
  /// column of integers only is written as integers; a floating or absent value in a numeric
  /// column turns all its numbers into floating values (shortest round-trip form, ".0" kept).
  std::string to_csv() const;
  /// @brief Writes `to_csv()` to `out`.
  void write_csv(std::ostream& out) const;
  /// @brief Writes the CSV text to `path` (UTF-8, no byte-order mark), replacing the file whole
  /// through a temporary file in the same folder; on failure throws FileWriteError and leaves any
  /// existing file as it was.
  void write_csv_file(const std::filesystem::path& path) const;

  friend bool operator==(const RecordTable&, const RecordTable&) = default;
  /// @brief The CSV text, for tests and logs.
  friend std::ostream& operator<<(std::ostream& out, const RecordTable& table) {
    return out << table.to_csv();
  }

 private:
  std::vector<std::string> columns_;
  std::vector<Value> cells_;  // row-major, columns_.size() cells per row
  std::size_t rows_ = 0;      // kept apart: records without keys still make rows
};

}  // namespace kelo
