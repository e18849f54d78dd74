#pragma once

/// @file
/// @brief `ChangesPanel`: the list of what changed since the window opened.

#include <QWidget>

#include <cstddef>

class QLabel;
class QTableWidget;

namespace fxdesk {

class ChangeLog;

/// @brief A table of the changes of a `ChangeLog`, newest first ("Seen", "Source", "Date",
/// "Currency", "Event", "Change", "Was", "Now"), under a line such as "3 changes since 14:02".
class ChangesPanel : public QWidget {
  Q_OBJECT

 public:
  /// @brief The panel's title, also the name of its dock.
  static const QString title;

  /// @brief A panel following `log`, which outlives it.
  explicit ChangesPanel(const ChangeLog& log, QWidget* parent = nullptr);

  /// @brief The table of changes.
  [[nodiscard]] QTableWidget& table() noexcept { return *table_; }
  /// @brief The summary line's text.
  [[nodiscard]] QString summary_text() const;

 private:
  void refill();

  const ChangeLog& log_;
  QLabel* summary_;
  QTableWidget* table_;
  std::size_t shown_ = 0;  // changes of the log already in the table
};

}  // namespace fxdesk
