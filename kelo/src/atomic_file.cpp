#include "atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "kelo/errors.hpp"

namespace kelo::detail {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, std::string_view step, int error) {
  throw FileWriteError("cannot write \"" + path.string() + "\": " + std::string(step) + ": " +
                       std::generic_category().message(error));
}

// Owns an open descriptor and, until released, the temporary file's name.
class TemporaryFile {
 public:
  TemporaryFile(std::filesystem::path path, int descriptor)
      : path_(std::move(path)), descriptor_(descriptor) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (descriptor_ >= 0)
      ::close(descriptor_);
    if (!released_)
      ::unlink(path_.c_str());
  }

  int descriptor() const noexcept { return descriptor_; }
  const std::filesystem::path& path() const noexcept { return path_; }

  // Closes the descriptor; returns 0 or the error number.
  int close() noexcept {
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    return result == 0 ? 0 : errno;
  }
  void release() noexcept { released_ = true; }

 private:
  std::filesystem::path path_;
  int descriptor_;
  bool released_ = false;
};

// Creates a new, empty file with an unused name in the folder of `path`.
TemporaryFile create_temporary_beside(const std::filesystem::path& path) {
  std::random_device seed;
  std::mt19937_64 generator(seed());
  const std::filesystem::path folder = path.parent_path();
  int last_error = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "." + path.filename().string() + "." +
                             std::to_string(generator() % 1'000'000'000'000ULL) + ".tmp";
    std::filesystem::path candidate = folder / name;
    // 0666 before the umask: the same permissions an ordinary new file would get.
    const int descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0)
      return TemporaryFile(std::move(candidate), descriptor);
    last_error = errno;
    if (last_error != EEXIST)
      break;
  }
  fail(path, "create temporary file", last_error);
}

}  // namespace

void replace_file(const std::filesystem::path& path, std::string_view content) {
  if (path.native().find('\0') != std::string::npos) {
    throw FileWriteError("cannot write a file whose name holds a NUL character");
  }
  if (!path.has_filename())
    fail(path, "name a file", EISDIR);

  TemporaryFile temporary = create_temporary_beside(path);
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t written = ::write(temporary.descriptor(), data, left);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      fail(path, "write", errno);
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (::fsync(temporary.descriptor()) != 0)
    fail(path, "flush", errno);
  if (const int error = temporary.close(); error != 0)
    fail(path, "close", error);
  if (::rename(temporary.path().c_str(), path.c_str()) != 0)
    fail(path, "replace", errno);
  temporary.release();
}

}  // namespace kelo::detail
