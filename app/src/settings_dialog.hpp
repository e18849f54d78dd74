#pragma once

/// @file
/// @brief `SettingsDialog`: the source of the data, the API key and the time zones.

#include <QByteArray>
#include <QDialog>

#include "data_source.hpp"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace fxdesk {

class KeyStore;

/// @brief What the settings dialog edits.
struct WindowChoices {
  SourceSettings source;
  bool remember_key = false;  ///< Keep the key in the desktop keyring.
  QByteArray page_zone;       ///< IANA id of the zone Forex Factory pages are read in.
  QByteArray display_zone;    ///< IANA id of the zone times are shown in.
};

/// @brief Edits a copy of the window's choices: offline demo or scraping service, the API key
/// (masked; in memory, or in the desktop keyring with "Remember the key"), a self-hosted
/// service's address, and the page and display time zones.
///
/// Ticking "Remember the key" asks the keyring whether it answers; where none does, the box is
/// cleared and disabled, and the dialog says why: the key then stays in memory only.
class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  /// @brief A dialog showing `choices`; `keys` answers whether a keyring is there.
  SettingsDialog(const WindowChoices& choices, KeyStore& keys, QWidget* parent = nullptr);

  /// @brief The choices as edited.
  [[nodiscard]] WindowChoices choices() const;
  /// @brief What the dialog says about keeping the key.
  [[nodiscard]] QString keyring_note() const;
  QCheckBox& remember_box() noexcept { return *remember_; }

 signals:
  /// @brief The keyring has answered the question "Remember the key" asked.
  void keyring_checked();

 private:
  void update_hint();
  void check_keyring();

  KeyStore& keys_;
  QRadioButton* demo_;
  QRadioButton* service_;
  QLineEdit* api_key_;
  QCheckBox* remember_;
  QLabel* keyring_note_;
  QLineEdit* address_;
  QComboBox* page_zone_;
  QComboBox* display_zone_;
  QLabel* hint_;
};

}  // namespace fxdesk
