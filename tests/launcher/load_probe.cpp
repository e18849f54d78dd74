// Loads the module named by its argument the way the launcher does, with descriptor 2 closed
// and no handler for the load error, so that nothing is unwound on the error's way out. The
// terminate handler then reports whether descriptor 2 was closed again: exit 3 if so, 4 if not.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "app_loader.hpp"

int main(int argc, char** argv) {
  if (argc != 2)
    return 2;
  std::set_terminate([] {
    const bool closed = ::fcntl(STDERR_FILENO, F_GETFD) == -1 && errno == EBADF;
    ::_exit(closed ? 3 : 4);
  });
  ::close(STDERR_FILENO);
  launcher::load_app_from(argv[1]);
  return 0;
}
