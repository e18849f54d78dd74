/*
 * Serves a record table to Qt views from texts worked out once per table. Setting a table fills
 * the carried columns downwards and joins each row's cells into one searchable text; later reads
 * look these up by row and column. The cached texts must therefore always match the table in size
 * and order, which is why they are rebuilt together inside one model reset.
 */
#include "record_table_model.hpp"

#include <algorithm>

#include "table_roles.hpp"
#include "value_text.hpp"
#include "whitespace.hpp"

namespace fxdesk {

RecordTableModel::RecordTableModel(std::vector<std::string> carried_columns,
                                   std::string currency_column, QObject* parent)
    : QAbstractTableModel(parent),
      carried_names_(std::move(carried_columns)),
      currency_name_(std::move(currency_column)) {}

void RecordTableModel::set_table(kelo::RecordTable table) {
  beginResetModel();
  table_ = std::move(table);
  // The lookup searches the new table's columns, so it must follow the move above. A missing
  // column leaves this unset, and the currency role then gives an empty string.
  currency_column_ = currency_name_.empty() ? std::nullopt : column_named(currency_name_);
  const std::size_t columns = table_.columns().size();
  const std::size_t rows = table_.row_count();

  carried_.assign(columns, false);
  carried_text_.assign(columns, {});
  for (std::size_t column = 0; column < columns; ++column) {
    const auto& name = table_.columns()[column];
    if (std::find(carried_names_.begin(), carried_names_.end(), name) == carried_names_.end())
      continue;
    carried_[column] = true;
    auto& shown = carried_text_[column];
    shown.reserve(rows);
    // Starts empty for each column, so blank cells before the first value stay blank.
    QString above;
    for (std::size_t row = 0; row < rows; ++row) {
      const auto& value = table_.cell(row, column);
      // Only blank text counts as carried; a value of another kind is shown as it is and becomes
      // the value for the rows below.
      const bool empty_text = value.is_text() && fxcore::trim(value.text()).empty();
      if (!empty_text)
        above = display_text(value);
      // Cells "Mon", "", "", "Tue" are stored as "Mon", "Mon", "Mon", "Tue".
      shown.push_back(above);
    }
  }

  row_texts_.clear();
  row_texts_.reserve(rows);
  for (std::size_t row = 0; row < rows; ++row) {
    QString text;
    for (std::size_t column = 0; column < columns; ++column) {
      // Carried columns add their filled-in text, so a filter for "mon" also finds the rows whose
      // own date cell is blank.
      text +=
          carried_[column] ? carried_text_[column][row] : display_text(table_.cell(row, column));
      text += QChar(0x1f);  // keeps a match from spanning two cells
    }
    row_texts_.push_back(text.toLower());
  }
  endResetModel();
}

std::optional<int> RecordTableModel::column_named(std::string_view name) const {
  const auto& columns = table_.columns();
  const auto found = std::find(columns.begin(), columns.end(), name);
  if (found == columns.end())
    return std::nullopt;
  return static_cast<int>(found - columns.begin());
}

void RecordTableModel::set_muted_colour(QColor colour) {
  muted_colour_ = colour;
  // An empty table has no last cell to name, so the signal is sent only when there are rows.
  if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table has no child rows, so a valid parent gets zero.
  return parent.isValid() ? 0 : static_cast<int>(table_.row_count());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.columns().size());
}

bool RecordTableModel::is_carried(std::size_t column) const {
  return column < carried_.size() && carried_[column];
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid())
    return {};
  const auto row = static_cast<std::size_t>(index.row());
  const auto column = static_cast<std::size_t>(index.column());
  const auto& value = table_.cell(row, column);
  // Looks at the table's own cell, not the filled-in text, so the row that holds the value keeps
  // the normal colour and only its repeats are muted.
  const bool carried_over =
      is_carried(column) && value.is_text() && fxcore::trim(value.text()).empty();

  switch (role) {
    case Qt::DisplayRole:
      return is_carried(column) ? carried_text_[column][row] : display_text(value);
    case Qt::ToolTipRole:
      return value.is_text_list() ? QVariant(display_text(value)) : QVariant();
    case Qt::ForegroundRole:
      return carried_over ? QVariant(muted_colour_) : QVariant();
    case Qt::TextAlignmentRole:
      return value.is_number() ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                               : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    case table_role::sort:
      // The row number here is the place in the table, whatever order the view shows. Sorted as
      // text, "10:00am" would come before "8:30am"; by row number they keep the table's order.
      return is_carried(column) ? QVariant(index.row()) : sort_key(value);
    case table_role::row_text:
      return row_texts_[row];
    case table_role::currency:
      return currency_column_
                 ? display_text(table_.cell(row, static_cast<std::size_t>(*currency_column_)))
                 : QString();
    default:
      return {};
  }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  // Row headers count from 1.
  if (orientation == Qt::Vertical)
    return section + 1;
  const auto& columns = table_.columns();
  if (section < 0 || static_cast<std::size_t>(section) >= columns.size())
    return {};
  return QString::fromStdString(columns[static_cast<std::size_t>(section)]);
}

}  // namespace fxdesk
