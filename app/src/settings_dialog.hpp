#pragma once

/// @file
/// @brief `SettingsDialog`: the source of the data, the API key, the time zones and the event
/// store.

#include <QByteArray>
#include <QDialog>

#include <string>

#include "data_source.hpp"
#include "window_store.hpp"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace fxdesk {

class KeyStore;
class StoreSettingsBox;

/// @brief What the settings dialog edits.
struct WindowChoices {
  SourceSettings source;
  bool remember_key = false;  ///< Keep the key in the desktop keyring.
  QByteArray page_zone;       ///< IANA id of the zone Forex Factory pages are read in.
  QByteArray display_zone;    ///< IANA id of the zone times are shown in.
  /// The event store's address (a file's path or a database's, never with a password); empty
  /// for the default store.
  std::string store_address;
};

/// @brief Edits a copy of the window's choices: offline demo or scraping service, the API key
/// (masked; in memory, or in the desktop keyring with "Remember the key"), a self-hosted
/// service's address, the page and display time zones, and the event store's address with the
/// facts of the store in use (see `StoreSettingsBox`).
///
/// Ticking "Remember the key" asks the keyring whether it answers; where none does, the box is
/// cleared and disabled, and the dialog says why: the key then stays in memory only.
class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  /// @brief A dialog showing `choices` and the facts of the store in use; `keys` answers
  /// whether a keyring is there.
  SettingsDialog(const WindowChoices& choices, const StoreFacts& store_in_use, KeyStore& keys,
                 QWidget* parent = nullptr);

  /// @brief The choices as edited.
  [[nodiscard]] WindowChoices choices() const;
  /// @brief What the dialog says about keeping the key.
  [[nodiscard]] QString keyring_note() const;
  QCheckBox& remember_box() noexcept { return *remember_; }
  StoreSettingsBox& store_box() noexcept { return *store_; }
  /// @brief True when OK can be pressed: not while the store's address carries a password.
  [[nodiscard]] bool can_accept() const;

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
  StoreSettingsBox* store_;
  QDialogButtonBox* buttons_;
};

}  // namespace fxdesk
