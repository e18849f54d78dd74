// The window module's entry: the launcher loads app.so and calls `app_main` with the start-up
// warnings it captured.
//
// The application ends the usual Qt way: closing the window (or SIGTERM, SIGINT) ends the event
// loop, the window
// (and with it the offline demo service) and then the application object go. A query still
// waiting for the remote service is not waited for: it runs on a thread of its own that touches
// nothing of the window once it returns, and ends with the process.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>

#include <cerrno>

#include "fxdesk/app_entry.hpp"
#include "main_window.hpp"
#include "quit_on_signal.hpp"

namespace {

// Started without a diagnostic stream, the process has descriptor 2 free, and the next file or
// socket opened (a connection of a query, the demo service's listener) would take it: whatever
// Qt or a library then writes to the diagnostic stream would go into that file or connection.
// /dev/null holds the place instead; what is written there is lost, as it was before.
void hold_free_diagnostic_descriptor() {
  if (::fcntl(STDERR_FILENO, F_GETFD) != -1 || errno != EBADF)
    return;
  const int null_device = ::open("/dev/null", O_WRONLY);
  if (null_device >= 0 && null_device != STDERR_FILENO) {
    ::dup2(null_device, STDERR_FILENO);
    ::close(null_device);
  }
}

}  // namespace

extern "C" int app_main(const char* startup_warnings) {
  hold_free_diagnostic_descriptor();
  static int argc = 1;
  static char program_name[] = "fxdesk";
  static char* argv[] = {program_name, nullptr};
  QApplication application(argc, argv);
  fxdesk::MainWindow::name_application();

  fxdesk::WindowOptions options;
  options.startup_warnings = QString::fromUtf8(startup_warnings != nullptr ? startup_warnings : "");
  fxdesk::MainWindow window(options);
  window.show();
  const fxdesk::QuitOnSignal quit_on_signal;
  return QApplication::exec();
}
