#pragma once

/// @file
/// @brief `ElidingLabel`: a one-line label that shortens its text to the room it is given.

#include <QLabel>
#include <QSize>

namespace fxdesk {

/// @brief A one-line label that never asks for more width than a few characters: where its
/// text does not fit, it is drawn cut short with "…" and the whole text is its tooltip.
/// `text()` stays the whole text. Status lines use it so that a long message never widens the
/// window.
class ElidingLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidingLabel(QWidget* parent = nullptr);

  /// @brief Shows `text` (cut short where it does not fit) with the whole text as the tooltip.
  void set_text(const QString& text);

  [[nodiscard]] QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void update_tooltip();
};

}  // namespace fxdesk
