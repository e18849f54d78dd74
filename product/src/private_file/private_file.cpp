/*
 * Reads and creates small files that only their owner may open. Reading opens the file once and
 * makes its checks on that descriptor, so what was checked is what is read. Creating refuses a
 * path that already exists. Failures leave as PrivateFileError, and Descriptor closes the file on
 * the way.
 */
#include "fxproduct/private_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fxproduct {
namespace {

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  // A copy would close the same descriptor twice, perhaps after its number had been given to
  // another file.
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  [[nodiscard]] int get() const noexcept { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void refuse(const char* reason) {
  throw PrivateFileError(reason);
}

}  // namespace

std::string read_private_file(const std::filesystem::path& path, std::size_t largest) {
  // O_NONBLOCK: a fifo put in the file's place must not hang the program before fstat says so.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0)
    refuse(std::strerror(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0)
    refuse(std::strerror(errno));
  if (!S_ISREG(status.st_mode))
    refuse("not a regular file");
  // Any permission bit for group or others is enough to refuse: 0640 fails, 0600 and 0400 pass.
  if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
    refuse("open to group or others; it holds secrets, allow only its owner (chmod 600)");
  // Tested before the buffer is allocated; a file of exactly `largest` bytes is accepted.
  if (static_cast<std::size_t>(status.st_size) > largest)
    refuse("too large");

  std::string text(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t count = ::read(file.get(), text.data() + filled, text.size() - filled);
    // A signal interrupted the read before any data arrived, so it is tried again.
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0)
      refuse(std::strerror(errno));
    if (count == 0)
      break;  // the file shrank while it was read
    filled += static_cast<std::size_t>(count);
  }
  text.resize(filled);
  return text;
}

void create_private_file(const std::filesystem::path& path, std::string_view text) {
  // O_EXCL makes an existing name an error, so nothing is overwritten, and the mode is set at
  // creation, leaving no moment with wider access.
  const Descriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.get() < 0)
    refuse(std::strerror(errno));
  // A short write counts as a failure, and fsync must succeed before the caller hears of success.
  if (::write(file.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
      ::fsync(file.get()) != 0)
    refuse("cannot be written");
}

}  // namespace fxproduct
