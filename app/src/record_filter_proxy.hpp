#pragma once

/// @file
/// @brief `RecordFilterProxy`: sorting and the filters of a table of the window.

#include <QSortFilterProxyModel>
#include <QString>

#include "fxcore/calendar_event.hpp"

namespace fxdesk {

/// @brief Keeps the rows whose text contains the filter text (ignoring case), whose currency is
/// the chosen one, and whose impact is at least the chosen level; sorts by `table_role::sort`.
/// Reads rows through the roles of table_roles.hpp, so it serves every model of the window.
class RecordFilterProxy : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  /// @brief A proxy over `model`, which it does not own.
  explicit RecordFilterProxy(QAbstractItemModel& model, QObject* parent = nullptr);

  /// @brief Keeps only the rows holding `text` in any cell; the empty text keeps all.
  void set_text_filter(const QString& text);
  /// @brief Keeps only the rows of `currency`; the empty text keeps all.
  void set_currency_filter(const QString& currency);
  /// @brief Keeps only the rows of `minimum` impact or more; `Impact::unknown` keeps all.
  void set_minimum_impact(fxcore::Impact minimum);

 protected:
  bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

 private:
  QString needle_;
  QString currency_;
  fxcore::Impact minimum_impact_ = fxcore::Impact::unknown;
};

}  // namespace fxdesk
