#pragma once

/// @file
/// @brief `AlertBanner`: alerts shown inside the window where the desktop has no tray.

#include <QFrame>
#include <QString>

#include <deque>

class QLabel;
class QToolButton;

namespace fxdesk {

struct Theme;

/// @brief A strip across the top of the window with an alert's title and text. Alerts that come
/// while one is shown wait in turn ("1 of 3"): closing the one shown brings the next, and the
/// strip hides once none is left. Hidden until an alert comes.
class AlertBanner : public QFrame {
  Q_OBJECT

 public:
  explicit AlertBanner(QWidget* parent = nullptr);

  /// @brief Adds the alert `title` with `text`; shown at once when no other alert is.
  void show_alert(const QString& title, const QString& text);
  /// @brief The title and text shown ("USD CPI m/m in 10 min — High impact at 13:30 GMT.").
  [[nodiscard]] QString shown_text() const;
  /// @brief How many alerts wait, the one shown included.
  [[nodiscard]] int waiting() const noexcept { return static_cast<int>(queue_.size()); }
  /// @brief Closes the alert shown and shows the next one, if any.
  void dismiss();
  /// @brief Follows the light or dark theme.
  void set_theme(const Theme& theme);

 private:
  void update_shown();

  std::deque<QString> queue_;
  QLabel* label_;
  QLabel* count_;
};

}  // namespace fxdesk
