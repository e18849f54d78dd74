/*
 * Starts the service program as a child process and deals with it through one pipe and signals. A
 * ServeProcess reads its child's standard output until the listening line gives the port, so a
 * constructed object can be connected to at once; run_to_end captures standard error instead and
 * waits for the exit. Both launch through spawn, read through drain and reap through wait_for.
 * After the launch the parent closes its own copy of the pipe's write end, because drain sees the
 * end of the output only when no writer is left.
 */
#include "serve_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace serve_test {
namespace {

using namespace std::chrono;

// Inherited entries named in `changes` are dropped first and the new values appended, so a change
// replaces and never duplicates. An empty value is not appended: {"FXDESK_API_KEY", ""} removes a
// key set in the parent's shell.
std::vector<std::string> environment_with(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const std::string name = text.substr(0, text.find('='));
    if (!changes.contains(name))
      result.push_back(text);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty())
      result.push_back(std::string(name).append("=").append(value));
  return result;
}

pid_t spawn(const std::vector<std::string>& arguments,
            const std::map<std::string, std::string>& environment, int out_fd, int err_fd) {
  std::vector<std::string> argv_text{FXDESK_SERVE_PROGRAM};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  // The pointers borrow the strings' buffers, so each text vector must be complete before its
  // pointers are taken and must outlive the posix_spawn call.
  std::vector<char*> argv;
  argv.reserve(argv_text.size() + 1);
  for (auto& text : argv_text)
    argv.push_back(text.data());
  argv.push_back(nullptr);
  auto env_text = environment_with(environment);
  std::vector<char*> envp;
  envp.reserve(env_text.size() + 1);
  for (auto& text : env_text)
    envp.push_back(text.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The copies made by dup2 stay open across exec while the O_CLOEXEC originals close, so the
  // child holds the pipe only as its standard stream.
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0)
    throw std::runtime_error(std::string("cannot start fxdesk-serve: ") + std::strerror(failed));
  return pid;
}

// Reads what `fd` holds within `limit`, until it closes; true when it closed.
bool drain(int fd, std::string& into, milliseconds limit) {
  const auto end = steady_clock::now() + limit;
  while (true) {
    // Worked out again on each pass, so a child that keeps printing cannot stretch the limit.
    const auto left = duration_cast<milliseconds>(end - steady_clock::now()).count();
    pollfd poller{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&poller, 1, static_cast<int>(left)) <= 0)
      return false;
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0)
      return true;
    into.append(buffer, static_cast<std::size_t>(got));
  }
}

// Gives the raw wait status, or -1 after a SIGKILL; the blocking waitpid that follows the kill
// leaves no zombie.
int wait_for(pid_t pid, milliseconds limit) {
  const auto end = steady_clock::now() + limit;
  int status = 0;
  while (steady_clock::now() < end) {
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return status;
    std::this_thread::sleep_for(20ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

}  // namespace

ServeProcess::ServeProcess(const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  std::vector<std::string> with_port{"--port", "0"};
  with_port.insert(with_port.end(), arguments.begin(), arguments.end());
  pid_ = spawn(with_port, environment, pipe_fds[1], 2);
  ::close(pipe_fds[1]);
  out_fd_ = pipe_fds[0];
  // The first line names the port; a new demo store takes a few seconds to fill first.
  static const std::regex listening(R"(listening on http://[^ ]*:(\d+))");
  const auto end = steady_clock::now() + seconds(60);
  std::smatch found;
  while (steady_clock::now() < end) {
    if (std::regex_search(output_, found, listening)) {
      port_ = static_cast<unsigned short>(std::stoi(found[1]));
      return;
    }
    // True means the output closed, so no port can follow and the rest of the 60 s need not be
    // waited out.
    if (drain(out_fd_, output_, 200ms))
      break;
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
  throw std::runtime_error("fxdesk-serve did not start; it printed: " + output_);
}

ServeProcess::~ServeProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_fd_ >= 0)
    ::close(out_fd_);
}

int ServeProcess::terminate(seconds limit) {
  ::kill(pid_, SIGTERM);
  const int status = wait_for(pid_, limit);
  // The child is reaped by now; the destructor must not signal a number the system may have given
  // to another process.
  pid_ = -1;
  drain(out_fd_, output_, 1s);
  return status;
}

int run_to_end(const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& environment, std::string& err) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  const int null_out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = spawn(arguments, environment, null_out, pipe_fds[1]);
  ::close(null_out);
  ::close(pipe_fds[1]);
  // Reading comes before waiting: a child that filled the pipe would block in its write and never
  // exit.
  drain(pipe_fds[0], err, 20s);
  ::close(pipe_fds[0]);
  const int status = wait_for(pid, 20s);
  // Only a normal end has an exit code, so death by a signal gives -1 as well.
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace serve_test
