// Placeholder window module: shows on standard output what the launcher handed over. The Qt
// window replaces this file and keeps the entry.

#include <iostream>
#include <string_view>

#include "fxdesk/app_entry.hpp"

extern "C" int app_main(const char* startup_warnings) {
  const std::string_view warnings = startup_warnings != nullptr ? startup_warnings : "";
  std::cout << "fxdesk: the desktop window is not part of this build yet.\n"
            << "fxdesk: start-up warnings: " << (warnings.empty() ? "(none)" : warnings)
            << std::endl;
  return 0;
}
