#pragma once

/// @file
/// @brief `ChangeLog`: what the store saw change since the window opened.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fxstore/change.hpp"

namespace fxdesk {

/// @brief "Forecast revised: 0.2% → 0.3%", "Event added", "Time moved: 8:30am → 10:00am": one
/// change as a line of a tooltip.
[[nodiscard]] QString describe_change(const fxstore::Change& change);

/// @brief The changes every saved query result brought since the window opened, in the order
/// they were seen, and by event for the tables' markers.
class ChangeLog : public QObject {
  Q_OBJECT

 public:
  /// @brief An empty log of the changes from `opened_at` on.
  explicit ChangeLog(QDateTime opened_at = QDateTime::currentDateTime(), QObject* parent = nullptr);

  /// @brief Adds the changes of one save.
  void add(const fxstore::Changes& changes);

  /// @brief Every change since the window opened, oldest first.
  [[nodiscard]] const fxstore::Changes& changes() const noexcept { return changes_; }
  /// @brief The changes of the event whose key is `event_key`, oldest first.
  [[nodiscard]] std::vector<const fxstore::Change*> changes_of(std::string_view event_key) const;
  /// @brief When the window opened.
  [[nodiscard]] const QDateTime& opened_at() const noexcept { return opened_at_; }
  /// @brief For the status line: "3 changes since 14:02", "1 change since 14:02".
  [[nodiscard]] QString summary() const;

 signals:
  /// @brief Changes have been added.
  void changed();

 private:
  QDateTime opened_at_;
  fxstore::Changes changes_;
  std::unordered_map<std::string, std::vector<std::size_t>> by_event_;
};

}  // namespace fxdesk
