#include "result_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace fxcli {
namespace {

// The reader went away (`fxdesk ... | head -1`): end the way every filter does, by the signal,
// whatever disposition the process inherited or a library gave it.
[[noreturn]] void end_on_closed_pipe() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_UNBLOCK, &pipe_signal, nullptr);
  std::raise(SIGPIPE);
  std::_Exit(128 + SIGPIPE);
}

}  // namespace

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      if (errno == EPIPE)
        end_on_closed_pipe();
      throw std::system_error(errno, std::generic_category(), "cannot write the results");
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

ResultOutput::ResultOutput() {
  std::fflush(stdout);
  results_fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (results_fd_ < 0)
    throw std::system_error(errno, std::generic_category(), "standard output");
  // Without a standard error the library lines go nowhere rather than into the results.
  int messages_fd = STDERR_FILENO;
  int null_fd = -1;
  if (::fcntl(STDERR_FILENO, F_GETFD) < 0) {
    null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    messages_fd = null_fd;
  }
  const bool moved = messages_fd >= 0 && ::dup2(messages_fd, STDOUT_FILENO) >= 0;
  const int error = errno;
  if (null_fd >= 0)
    ::close(null_fd);
  if (!moved) {
    ::close(results_fd_);
    throw std::system_error(error, std::generic_category(), "standard output");
  }
}

ResultOutput::~ResultOutput() {
  std::fflush(stdout);
  ::dup2(results_fd_, STDOUT_FILENO);
  ::close(results_fd_);
}

void ResultOutput::write(std::string_view text) const {
  write_all(results_fd_, text);
}

bool ResultOutput::is_terminal() const noexcept {
  return ::isatty(results_fd_) == 1;
}

}  // namespace fxcli
