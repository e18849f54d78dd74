// Pictures of the window for people to look at, on machines without a display (under Xvfb):
// draws each area with its demo data into PNG files in the folder named by the one argument,
// light and dark, names each file on standard output ("Screenshot written to <path>"), and ends.
// Built beside the window module, never installed.

#include <QApplication>

#include <chrono>
#include <exception>
#include <string>

#include "console.hpp"
#include "main_window.hpp"
#include "screenshot_run.hpp"

namespace {

// How long the areas' data may take.
constexpr std::chrono::seconds data_limit{60};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fxcore::print_line("Usage: fxdesk-screenshots <folder>");
    return 2;
  }
  const std::string folder = argv[1];
  QApplication application(argc, argv);
  fxdesk::MainWindow::name_application();

  fxdesk::WindowOptions options;
  fxdesk::MainWindow window(options);
  window.show();
  try {
    for (const auto& file : fxdesk::take_screenshots(window, folder, data_limit))
      fxcore::print_line("Screenshot written to " + file.string());
  } catch (const std::exception& error) {
    fxcore::print_line(std::string("Screenshot failed: ") + error.what());
    return 1;
  }
  return 0;
}
