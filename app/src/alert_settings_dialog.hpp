#pragma once

/// @file
/// @brief `AlertSettingsDialog`: which releases to be warned about, and how early.

#include <QDialog>

#include "alert_engine.hpp"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace fxdesk {

/// @brief Edits an `AlertRule`: on or off, minutes before the release, the lowest impact
/// followed, the currencies followed (empty: all), and alerts for released actuals.
class AlertSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AlertSettingsDialog(const AlertRule& rule, QWidget* parent = nullptr);

  /// @brief The rule as edited.
  [[nodiscard]] AlertRule rule() const;

 private:
  QCheckBox* enabled_;
  QSpinBox* minutes_;
  QComboBox* impact_;
  QLineEdit* currencies_;
  QCheckBox* on_release_;
  QCheckBox* on_revision_;
};

}  // namespace fxdesk
