// The window module's entry: the launcher loads app.so and calls `app_main` with the start-up
// warnings it captured.
//
// The application ends the usual Qt way: closing the window (or SIGTERM, SIGINT) ends the event
// loop, the window (and with it the offline demo service) and then the application object go. A
// query still waiting for the remote service is not waited for: it runs on a thread of its own
// that touches nothing of the window once it returns, and ends with the process.

#include <QApplication>

#include "fxdesk/app_entry.hpp"
#include "fxdesk/standard_descriptors.hpp"
#include "main_window.hpp"
#include "quit_on_signal.hpp"

extern "C" int app_main(const char* startup_warnings) {
  // Before the first file or socket is opened (a query's connection, the demo service's
  // listener), so that none of them takes a closed standard descriptor's number.
  fxdesk::hold_closed_standard_descriptors();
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
