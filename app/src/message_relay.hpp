#pragma once

/// @file
/// @brief `MessageRelay`: the libraries' message lines, brought to the UI thread.

#include <QObject>
#include <QString>

#include <memory>

namespace fxdesk {

/// @brief Listens to both libraries' messages while it lives and emits each line on the UI
/// thread, with the area of the query that printed it ("" when no query of ours did).
///
/// The listeners run on the threads that print; they post to this object through a shared,
/// locked pointer that the destructor clears first, so a line printed by a query that outlives
/// the window is printed as usual and goes nowhere else.
class MessageRelay : public QObject {
  Q_OBJECT

 public:
  /// @brief Installs the listeners of `kelo` and `brellin`.
  explicit MessageRelay(QObject* parent = nullptr);
  /// @brief Detaches from the listeners and removes them.
  ~MessageRelay() override;

 signals:
  /// @brief One line a library printed.
  void message(const QString& area, const QString& line);

 private:
  struct Target;
  std::shared_ptr<Target> target_;
};

}  // namespace fxdesk
