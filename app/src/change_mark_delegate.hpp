#pragma once

/// @file
/// @brief `ChangeMarkDelegate`: marks the rows of a calendar table whose event changed since the
/// window opened.

#include <QColor>
#include <QIcon>
#include <QStyledItemDelegate>

#include <functional>
#include <string>

class QAbstractItemView;

namespace fxdesk {

class ChangeLog;

/// @brief Draws the cells of a calendar table as usual, except that a row whose event has
/// changes in the `ChangeLog` carries a marker in its first column and, on every cell, a tooltip
/// with what changed and the old values ("Forecast revised: 0.2% → 0.3%").
///
/// It installs itself on the view and leaves the view's models as they are: a row is found in
/// the model under all of the view's proxies, whose row `key_of_row` names.
class ChangeMarkDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  /// @brief The event key (`fxcore::event_key`) of the bottom model's `row`; empty for none.
  using KeyOfRow = std::function<std::string(int row)>;

  /// @brief Marks the rows of `view` by the changes of `log` (which outlives the delegate).
  ChangeMarkDelegate(const ChangeLog& log, KeyOfRow key_of_row, QAbstractItemView& view);

  /// @brief Whether the row of `index` (an index of the view's model) is marked as changed.
  [[nodiscard]] bool is_marked(const QModelIndex& index) const;
  /// @brief The tooltip of `index`: the cell's own, then a line per change of its event.
  [[nodiscard]] QString tooltip(const QModelIndex& index) const;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  [[nodiscard]] std::string key_of(const QModelIndex& index) const;

  const ChangeLog& log_;
  KeyOfRow key_of_row_;
  QIcon marker_;
};

}  // namespace fxdesk
