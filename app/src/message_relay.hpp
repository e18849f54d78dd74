#pragma once

/// @file
/// @brief `MessageRelay`: the libraries' message lines, brought to the UI thread.

#include <QObject>
#include <QString>

#include <memory>

#include "fxcore/messages.hpp"

namespace fxdesk {

/// @brief Brings the message lines of the clients it listens to onto the UI thread, with the area
/// of the query that printed each ("" when no query of ours did).
///
/// The listener runs on the threads that print; it posts to this object through a shared,
/// locked pointer that the destructor clears first, so a line printed by a query that outlives
/// the window is printed as usual and goes nowhere else.
class MessageRelay : public QObject {
  Q_OBJECT

 public:
  explicit MessageRelay(QObject* parent = nullptr);
  /// @brief Detaches the listener from this object.
  ~MessageRelay() override;

  /// @brief The listener to give each client (`set_message_listener`); it may outlive this object.
  fxcore::MessageListener listener() const;

 signals:
  /// @brief One line a library printed.
  void message(const QString& area, const QString& line);

 private:
  struct Target;
  std::shared_ptr<Target> target_;
};

}  // namespace fxdesk
