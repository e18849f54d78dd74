/*
 * Builds a table from records or from columns and gives back single cells and rows. The cells lie
 * in one vector, row after row, so each index is row times column count plus column. Both ways of
 * building must therefore know all columns before they size and fill that vector.
 */
#include "kelo/record_table.hpp"

#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace kelo {

RecordTable::RecordTable(const Records& records) : rows_(records.size()) {
  // Columns by first occurrence; the index makes this linear in the number of entries.
  std::unordered_map<std::string_view, std::size_t> column_of;
  for (const Record& record : records) {
    for (const auto& entry : record) {
      // A key seen before inserts nothing. Records with keys A, B and then B, C give the columns
      // A, B, C.
      if (column_of.try_emplace(entry.first, columns_.size()).second) {
        columns_.push_back(entry.first);
      }
    }
  }
  // A key that a record lacks leaves its cell as a default `Value`.
  cells_.resize(rows_ * columns_.size());
  for (std::size_t row = 0; row < rows_; ++row) {
    for (const auto& [key, value] : records[row]) {
      cells_[row * columns_.size() + column_of.at(key)] = value;
    }
  }
}

RecordTable RecordTable::from_columns(std::vector<Column> columns) {
  std::optional<std::size_t> list_length;
  for (const Column& column : columns) {
    if (const auto* list = std::get_if<std::vector<Value>>(&column.values)) {
      if (list_length && *list_length != list->size()) {
        throw std::invalid_argument("column \"" + column.name + "\" has " +
                                    std::to_string(list->size()) + " values, another has " +
                                    std::to_string(*list_length));
      }
      list_length = list->size();
    }
  }

  RecordTable table;
  // Lists set the row count, even when it is 0. Single values alone make one row, and no columns
  // make none.
  table.rows_ = columns.empty() ? 0 : list_length.value_or(1);
  table.columns_.reserve(columns.size());
  for (const Column& column : columns)
    table.columns_.push_back(column.name);
  table.cells_.resize(table.rows_ * columns.size());
  for (std::size_t col = 0; col < columns.size(); ++col) {
    auto& values = columns[col].values;
    for (std::size_t row = 0; row < table.rows_; ++row) {
      Value& cell = table.cells_[row * columns.size() + col];
      if (auto* list = std::get_if<std::vector<Value>>(&values)) {
        // Each list element fills one cell and can be moved; a single value is copied, as every
        // row needs it.
        cell = std::move((*list)[row]);
      } else {
        cell = std::get<Value>(values);
      }
    }
  }
  return table;
}

const Value& RecordTable::cell(std::size_t row, std::size_t column) const {
  // The column needs its own check: with 3 columns, row 0 and column 4 would otherwise read row 1,
  // column 1.
  if (row >= rows_ || column >= columns_.size()) {
    throw std::out_of_range("no cell at row " + std::to_string(row) + ", column " +
                            std::to_string(column));
  }
  return cells_[row * columns_.size() + column];
}

Record RecordTable::row(std::size_t row) const {
  if (row >= rows_)
    throw std::out_of_range("no row " + std::to_string(row));
  Record record;
  for (std::size_t column = 0; column < columns_.size(); ++column) {
    record.set(columns_[column], cells_[row * columns_.size() + column]);
  }
  return record;
}

}  // namespace kelo
