// A window module for the launcher tests.
//
// While it loads, it writes to the diagnostic stream what the environment asks for:
// FXDESK_TEST_LOAD_FILLER bytes of 'x' (a large write), then the text FXDESK_TEST_LOAD_TEXT,
// through the C++ stream, the C stream and the descriptor in turn. Its `app_main` prints on
// standard output whether descriptor 2 is open, then what it received:
//   "fd2=open|closed\n" "warnings=" <text>
// With FXDESK_TEST_WRITE_FILE set, it then holds descriptor 2 (the one the launcher leaves
// closed; 0 and 1 are the launcher's to hold), writes "file content\n" into a new file of that
// name, and prints a message line on standard output and on the diagnostic stream, as a library
// would, while the file is open.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "fxdesk/app_entry.hpp"
#include "fxdesk/standard_descriptors.hpp"

namespace {

void write_filler(std::size_t count) {
  const std::string chunk(4096, 'x');
  while (count > 0) {
    const std::size_t piece = count < chunk.size() ? count : chunk.size();
    if (::write(STDERR_FILENO, chunk.data(), piece) != static_cast<ssize_t>(piece))
      return;
    count -= piece;
  }
}

// The text goes out in three pieces through three routes (C++ stream, C stream, descriptor), so
// that a capture that misses one of them loses part of the text.
void write_text(std::string_view text) {
  const std::size_t third = text.size() / 3;
  std::clog << text.substr(0, third);
  std::fputs(std::string(text.substr(third, third)).c_str(), stderr);
  const std::string_view rest = text.substr(2 * third);
  if (::write(STDERR_FILENO, rest.data(), rest.size()) < 0)
    return;
}

const bool written_while_loading = [] {
  if (const char* filler = std::getenv("FXDESK_TEST_LOAD_FILLER")) {
    write_filler(std::strtoull(filler, nullptr, 10));
  }
  if (const char* text = std::getenv("FXDESK_TEST_LOAD_TEXT"))
    write_text(text);
  return true;
}();

void write_file_among_messages(const char* path) {
  fxdesk::hold_closed_standard_descriptors(STDERR_FILENO, STDERR_FILENO);
  const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0)
    return;
  constexpr std::string_view content = "file content\n";
  constexpr std::string_view message = "Error fetching HTML content: 403\n";
  (void)::write(file, content.data(), content.size());
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
  (void)::write(STDERR_FILENO, message.data(), message.size());
  ::close(file);
}

}  // namespace

extern "C" int app_main(const char* startup_warnings) {
  const bool closed = ::fcntl(STDERR_FILENO, F_GETFD) == -1 && errno == EBADF;
  std::cout << "fd2=" << (closed ? "closed" : "open") << '\n'
            << "warnings=" << startup_warnings << std::flush;
  if (const char* path = std::getenv("FXDESK_TEST_WRITE_FILE"))
    write_file_among_messages(path);
  return written_while_loading ? 7 : 8;
}
