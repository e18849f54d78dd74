#pragma once

/// @file
/// @brief `AlertHistoryPanel`: the alerts given since the window opened, newest first.

#include <QDateTime>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace fxdesk {

/// @brief A list of every alert given since the window opened, newest on top, each with the
/// time it came in the display zone: "13:20  USD CPI m/m in 10 min — High impact at 13:30 GMT."
class AlertHistoryPanel : public QListWidget {
  Q_OBJECT

 public:
  /// @brief The panel's title, also the name of its dock.
  static const QString title;

  explicit AlertHistoryPanel(QWidget* parent = nullptr);

  /// @brief Lists the alert `title` with `text`, given at `at` (in the zone to show).
  void add(const QDateTime& at, const QString& title, const QString& text);
  /// @brief The entries, newest first.
  [[nodiscard]] QStringList entries() const;
};

}  // namespace fxdesk
