// The process entry of the desktop application: loads the window module and runs its `main`.
//
// Takes no arguments into account and sets no exit status of its own. A failure to load the
// window is deliberately not caught: it ends the process as an unhandled start-up error, whose
// message reaches the diagnostic stream when the process has one.

#include "app_loader.hpp"
#include "fxdesk/standard_descriptors.hpp"

int main() {
  // Standard input and output before anything opens a file; the diagnostic stream is left to
  // the start-up capture, which finds it closed and closes it again.
  fxdesk::hold_closed_standard_descriptors(STDIN_FILENO, STDOUT_FILENO);
  const launcher::LoadedApp loaded = launcher::_load_app();
  loaded.app.main(loaded.startup_warnings);  // its result carries no meaning for the launcher
  return 0;
}
