#pragma once

/// @file
/// @brief `RecordFilterProxy`: sorting and the two filters of a records table.

#include <QSortFilterProxyModel>
#include <QString>

#include <optional>

namespace fxdesk {

class RecordTableModel;

/// @brief Keeps the rows whose cells contain the filter text (ignoring case) and, when a currency
/// is chosen, whose currency column holds exactly that currency; sorts by the model's sort role.
class RecordFilterProxy : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  /// @brief A proxy over `model`, which it does not own.
  explicit RecordFilterProxy(RecordTableModel& model, QObject* parent = nullptr);

  /// @brief Keeps only the rows holding `text` in any cell; the empty text keeps all.
  void set_text_filter(const QString& text);
  /// @brief Keeps only the rows of `currency` in the column `column`; nothing keeps all.
  void set_currency_filter(std::optional<int> column, const QString& currency);

 protected:
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

 private:
  RecordTableModel& model_;
  QString needle_;
  std::optional<int> currency_column_;
  QString currency_;
};

}  // namespace fxdesk
