#pragma once

/// @file
/// @brief `SettingsDialog`: the source of the data and the API key.

#include <QDialog>

#include "data_source.hpp"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace fxdesk {

/// @brief Edits a copy of the source settings: offline demo or scraping service, the API key
/// (masked, kept in memory only) and a self-hosted service's address.
class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  /// @brief A dialog showing `settings`.
  explicit SettingsDialog(const SourceSettings& settings, QWidget* parent = nullptr);

  /// @brief The settings as edited.
  SourceSettings settings() const;

 private:
  void update_hint();

  QRadioButton* demo_;
  QRadioButton* service_;
  QLineEdit* api_key_;
  QLineEdit* address_;
  QLabel* hint_;
};

}  // namespace fxdesk
