#pragma once

// Ending the window the usual way when the session asks the process to end: SIGTERM (logout,
// `kill`, `timeout`) and SIGINT (Ctrl-C in a terminal) close the event loop, so the window
// saves its settings and the application object shuts down as on "close".

#include <QObject>

class QSocketNotifier;

namespace fxdesk {

/// @brief While it lives, SIGTERM and SIGINT quit the application's event loop; the handlers
/// in force before are put back when it goes.
class QuitOnSignal : public QObject {
 public:
  QuitOnSignal();
  ~QuitOnSignal() override;
  QuitOnSignal(const QuitOnSignal&) = delete;
  QuitOnSignal& operator=(const QuitOnSignal&) = delete;

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace fxdesk
