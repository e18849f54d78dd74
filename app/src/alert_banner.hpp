#pragma once

/// @file
/// @brief `AlertBanner`: alerts shown inside the window where the desktop has no tray.

#include <QFrame>
#include <QString>

class QLabel;

namespace fxdesk {

struct Theme;

/// @brief A strip across the top of the window with the latest alert's title and text and a
/// button that closes it; hidden until an alert comes.
class AlertBanner : public QFrame {
  Q_OBJECT

 public:
  explicit AlertBanner(QWidget* parent = nullptr);

  /// @brief Shows `title` and `text`, in place of the alert shown before.
  void show_alert(const QString& title, const QString& text);
  /// @brief The title and text shown ("USD CPI m/m in 10 min — High impact at 8:30am.").
  [[nodiscard]] QString shown_text() const;
  /// @brief Follows the light or dark theme.
  void set_theme(const Theme& theme);

 private:
  QLabel* label_;
};

}  // namespace fxdesk
