// The theme's font check at load time: when the bundled font cannot be read while the module
// loads, the font-fallback block goes to the diagnostic stream (the launcher cuts it out of the
// start-up warnings when it captures them) and the window later uses the system's font.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "theme.hpp"

namespace {

bool check_bundled_font() {
  const auto path = fxdesk::bundled_font_path();
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  char first_byte = 0;
  if (file && file.read(&first_byte, 1))
    return true;
  const std::string reason = errno != 0 ? std::strerror(errno) : "the file is empty";
  const std::string block = fxdesk::font_fallback_block(path, reason);
  std::fwrite(block.data(), 1, block.size(), stderr);
  std::fflush(stderr);
  return false;
}

[[maybe_unused]] const bool bundled_font_readable = check_bundled_font();

}  // namespace
