// The window module's entry: the launcher loads app.so and calls `app_main` with the start-up
// warnings it captured.
//
// FXDESK_SCREENSHOT=<folder> makes the window draw each area with its data into PNG files in
// that folder, name them on standard output, and close, instead of waiting for the user; this
// is how a machine without a display shows the window.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>

#include <cerrno>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "console.hpp"
#include "fetch_pool.hpp"
#include "fxdesk/app_entry.hpp"
#include "main_window.hpp"
#include "screenshot_run.hpp"

namespace {

// How long closing waits for queries still running. A query of the remote service cannot be
// cancelled and may take 30 seconds; once the window is gone nobody waits for its result.
constexpr std::chrono::seconds exit_grace{2};
// How long the screenshot mode waits for the areas' data.
constexpr std::chrono::seconds screenshot_limit{60};

int take_screenshots(fxdesk::MainWindow& window, const char* folder, const QString& warnings) {
  try {
    for (const auto& file : fxdesk::take_screenshots(window, folder, screenshot_limit))
      fxcore::print_line("Screenshot written to " + file.string());
  } catch (const std::exception& error) {
    fxcore::print_line(std::string("Screenshot failed: ") + error.what());
    return 1;
  }
  const QString text = warnings.trimmed();
  if (!text.isEmpty()) {
    for (const QString& line : text.split(QLatin1Char('\n')))
      fxcore::print_line("Start-up warning: " + line.toStdString());
  }
  return 0;
}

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
  QApplication::setApplicationName(QStringLiteral("FX Desk"));

  fxdesk::WindowOptions options;
  options.startup_warnings = QString::fromUtf8(startup_warnings != nullptr ? startup_warnings : "");

  int status = 0;
  {
    auto window = std::make_unique<fxdesk::MainWindow>(options);
    window->show();
    const char* screenshot_folder = std::getenv("FXDESK_SCREENSHOT");
    if (screenshot_folder != nullptr && *screenshot_folder != '\0') {
      status = take_screenshots(*window, screenshot_folder, options.startup_warnings);
    } else {
      status = QApplication::exec();
    }
  }  // the demo service stops here, which ends its pending replies at once

  if (!fxdesk::wait_for_fetches(exit_grace)) {
    // A query to the remote service is still waiting for its reply. Ending the process now is
    // the clean way out: returning would run the libraries' static destructors under it.
    std::fflush(stdout);
    std::_Exit(status);
  }
  return status;
}
