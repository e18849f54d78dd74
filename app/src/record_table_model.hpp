#pragma once

/// @file
/// @brief `RecordTableModel`: a `kelo::RecordTable` as a Qt table model, with the records' own
/// columns in their own order.

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelo/record_table.hpp"

namespace fxdesk {

/// @brief A read-only table model over one `RecordTable`.
///
/// Columns named as "carried" (the calendar's "Date" and "Time") hold an empty text on every row
/// that shares the value of the row above; the model shows that value in the muted colour, so a
/// sorted or filtered view still says on which day each event falls, and sorts those columns by
/// their place in the table, which is time order.
class RecordTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  /// @brief An empty model; `carried_columns` names the columns described above, and
  /// `currency_column` the column that `table_role::currency` reads ("" for none).
  explicit RecordTableModel(std::vector<std::string> carried_columns = {},
                            std::string currency_column = {}, QObject* parent = nullptr);

  /// @brief Shows `table` in place of whatever was shown.
  void set_table(kelo::RecordTable table);
  /// @brief The table shown.
  const kelo::RecordTable& table() const noexcept { return table_; }
  /// @brief The position of the column named `name`, if there is one.
  std::optional<int> column_named(std::string_view name) const;
  /// @brief The lower-cased text of all cells of `row`, for text filters.
  const QString& row_text(int row) const { return row_texts_[static_cast<std::size_t>(row)]; }
  /// @brief The colour of carried-over cells.
  void set_muted_colour(QColor colour);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  bool is_carried(std::size_t column) const;

  std::vector<std::string> carried_names_;
  std::string currency_name_;
  std::optional<int> currency_column_;
  kelo::RecordTable table_;
  std::vector<bool> carried_;                       // per column
  std::vector<std::vector<QString>> carried_text_;  // per column: the text shown on each row
  std::vector<QString> row_texts_;
  QColor muted_colour_{0x8a, 0x93, 0x9e};
};

}  // namespace fxdesk
