#include "api_key.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "whitespace.hpp"

namespace fxcli {
namespace {

constexpr off_t largest_key_file = 64 * 1024;

// Closes the descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  [[nodiscard]] int get() const noexcept { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void refuse(const std::filesystem::path& path, std::string_view reason) {
  throw KeyFileError("key file " + path.string() + ": " + std::string(reason));
}

// A key is printable text: a control character (a tab, an escape, 0x01, DEL) is a pasting
// mistake, and would reach the service's Authorization header.
bool has_control_character(std::string_view key) {
  return std::any_of(key.begin(), key.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// The first line of `text`, white space trimmed.
std::string key_in(std::string_view text) {
  const std::size_t line_end = text.find_first_of("\r\n");
  return std::string(fxcore::trim(text.substr(0, line_end)));
}

}  // namespace

std::string read_key_file(const std::filesystem::path& path) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0)
    refuse(path, std::strerror(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0)
    refuse(path, std::strerror(errno));
  if (!S_ISREG(status.st_mode))
    refuse(path, "not a regular file");
  if ((status.st_mode & (S_IRGRP | S_IROTH)) != 0)
    refuse(path, "readable by group or others; allow only its owner (chmod 600)");
  if (status.st_size > largest_key_file)
    refuse(path, "too large for a key file");

  std::string text(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t count = ::read(file.get(), text.data() + filled, text.size() - filled);
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0)
      refuse(path, std::strerror(errno));
    if (count == 0)
      break;
    filled += static_cast<std::size_t>(count);
  }
  text.resize(filled);
  std::string key = key_in(text);
  if (key.empty())
    refuse(path, "holds no key");
  if (has_control_character(key))
    refuse(path, "the key holds a control character; write it again as plain text");
  return key;
}

std::optional<std::string> find_api_key(const std::optional<std::filesystem::path>& key_file) {
  if (key_file)
    return read_key_file(*key_file);
  const char* value = std::getenv(api_key_variable);
  if (value == nullptr)
    return std::nullopt;
  std::string key(fxcore::trim(value));
  if (key.empty())
    return std::nullopt;
  if (has_control_character(key))
    throw KeyFileError(std::string(api_key_variable) +
                       ": the key holds a control character; set it again as plain text");
  return key;
}

}  // namespace fxcli
