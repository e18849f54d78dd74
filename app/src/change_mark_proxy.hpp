#pragma once

/// @file
/// @brief `ChangeMarkProxy`: marks the rows of a calendar table whose event changed since the
/// window opened.

#include <QColor>
#include <QIdentityProxyModel>

#include <functional>
#include <string>

namespace fxdesk {

class ChangeLog;

/// @brief Passes a calendar model through unchanged, except that a row whose event has changes
/// in the `ChangeLog` carries a marker in its first column and, on every cell, a tooltip with
/// what changed and the old values ("Forecast revised: 0.2% → 0.3%").
class ChangeMarkProxy : public QIdentityProxyModel {
  Q_OBJECT

 public:
  /// @brief The event key (`fxcore::event_key`) of the source model's `row`.
  using KeyOfRow = std::function<std::string(int row)>;

  /// @brief A proxy reading the changes of `log` (which outlives it) and finding each row's
  /// event by `key_of_row`.
  ChangeMarkProxy(const ChangeLog& log, KeyOfRow key_of_row, QObject* parent = nullptr);

  /// @brief The marker's colour.
  void set_marker_colour(QColor colour);
  /// @brief Whether the source model's `row` is marked as changed.
  [[nodiscard]] bool is_marked(int row) const;

  QVariant data(const QModelIndex& index, int role) const override;

 private:
  void refresh_marks();

  const ChangeLog& log_;
  KeyOfRow key_of_row_;
  QColor marker_colour_{0xe6, 0x9f, 0x00};  // amber, apart from the better/worse colours
};

}  // namespace fxdesk
