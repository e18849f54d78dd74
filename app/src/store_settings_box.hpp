#pragma once

/// @file
/// @brief `StoreSettingsBox`: the settings' part about the event store.

#include <QGroupBox>
#include <QString>

#include <string>

#include "window_store.hpp"

class QLabel;
class QLineEdit;

namespace fxdesk {

/// @brief Edits the address of the event store the window keeps releases in (a file's path or
/// a PostgreSQL database's address; empty for the default store) and shows the facts of the
/// store in use as `fxdesk store info` gives them, or why there are none.
///
/// An address carrying a password is refused, as the store refuses it: the box says why and is
/// not `acceptable` until it is gone, and once the field is left the password is taken out of it.
class StoreSettingsBox : public QGroupBox {
  Q_OBJECT

 public:
  /// @brief A box editing `address` and showing `in_use`.
  StoreSettingsBox(const std::string& address, const StoreFacts& in_use, QWidget* parent = nullptr);

  /// @brief The address as edited, without surrounding blanks; empty for the default store.
  [[nodiscard]] std::string address() const;
  /// @brief False while the address carries a password.
  [[nodiscard]] bool acceptable() const noexcept { return acceptable_; }
  /// @brief Everything the box shows besides the address field: its note and the store's facts.
  [[nodiscard]] QString shown_text() const;
  QLineEdit& address_field() noexcept { return *address_; }

 signals:
  /// @brief The address became acceptable, or stopped being so.
  void acceptable_changed(bool acceptable);

 private:
  void check_address();
  void take_password_out();

  QLineEdit* address_;
  QLabel* note_;
  QWidget* facts_;
  bool acceptable_ = true;
};

}  // namespace fxdesk
