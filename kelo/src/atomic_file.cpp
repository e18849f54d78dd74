#include "atomic_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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
  TemporaryFile(TemporaryFile&& other) noexcept
      : path_(std::move(other.path_)), descriptor_(other.descriptor_), released_(other.released_) {
    other.descriptor_ = -1;
    other.released_ = true;
  }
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
  // The name is no longer this file's: closing must not remove it.
  void forget_name() noexcept { released_ = true; }

 private:
  std::filesystem::path path_;
  int descriptor_;
  bool released_ = false;
};

// Temporary files are named ".kelo-" + 16 hex digits + ".tmp": always 26 bytes, so that any
// legal final name can be written, and recognisable, so that the temporaries a writer killed
// mid-write left behind (a file-size limit's SIGXFSZ, a crash) are cleaned up by the next write
// into the same folder. A writer holds an exclusive lock on its temporary file for as long as it
// is in use; a temporary that can be locked belongs to nobody.
constexpr std::string_view kTemporaryPrefix = ".kelo-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;

bool is_temporary_name(std::string_view name) noexcept {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size() ||
      !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) {
    return false;
  }
  const std::string_view digits = name.substr(kTemporaryPrefix.size(), kTemporaryDigits);
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Whether `descriptor` is still the file at `path` (a cleaner may have removed it meanwhile).
bool still_named(int descriptor, const std::filesystem::path& path) noexcept {
  struct stat open_file {};
  struct stat named {};
  return ::fstat(descriptor, &open_file) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

// Removes the temporaries in `folder` that no writer holds.
void remove_stale_temporaries(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::filesystem::path& candidate = entries->path();
    if (!is_temporary_name(candidate.filename().native()))
      continue;
    const int descriptor = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
      continue;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && still_named(descriptor, candidate))
      ::unlink(candidate.c_str());
    ::close(descriptor);
  }
}

std::string temporary_name(std::mt19937_64& generator) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string name(kTemporaryPrefix);
  std::uint64_t bits = generator();
  for (std::size_t i = 0; i < kTemporaryDigits; ++i, bits >>= 4)
    name.push_back(digits[bits & 0xF]);
  name.append(kTemporarySuffix);
  return name;
}

// Creates a new, empty, locked file with an unused name in the folder of `path`.
TemporaryFile create_temporary_beside(const std::filesystem::path& path) {
  std::random_device seed;
  std::mt19937_64 generator((std::uint64_t{seed()} << 32) ^ seed());
  const std::filesystem::path folder = path.parent_path();
  remove_stale_temporaries(folder);
  int last_error = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = folder / temporary_name(generator);
    // 0666 before the umask: the same permissions an ordinary new file would get.
    const int descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      last_error = errno;
      if (last_error != EEXIST)
        break;
      continue;
    }
    TemporaryFile temporary(std::move(candidate), descriptor);
    // Between creating and locking, another writer's clean-up may have taken the file for stale.
    if (::flock(descriptor, LOCK_EX) == 0 && still_named(descriptor, temporary.path()))
      return temporary;
    temporary.forget_name();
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
