// The process entry of the desktop application: loads the window module and runs its `main`.
//
// Takes no arguments into account and sets no exit status of its own. A failure to load the
// window is deliberately not caught: it ends the process as an unhandled start-up error, whose
// message reaches the diagnostic stream when the process has one.

#include "app_loader.hpp"

int main() {
  const launcher::LoadedApp loaded = launcher::_load_app();
  loaded.app.main(loaded.startup_warnings);  // its result carries no meaning for the launcher
  return 0;
}
