/*
 * Starts a program with posix_spawn and gathers its standard output and error through two pipes
 * until both reach their end or the time limit passes. run_child sets up the descriptors,
 * environment and arguments, closes its own write ends after the start, reads both pipes in one
 * poll loop and finally reaps the child. The wait status and collected text go into a ChildResult,
 * whose methods decode them. A pipe or a start that fails throws std::runtime_error.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace launcher_test {
namespace {

// Owns both ends of a pipe and closes whatever is still open, also when an exception passes; -1
// marks an end that is already closed.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    // Close-on-exec keeps these descriptors out of the started program. The copies made onto 1 and
    // 2 do not carry the flag and stay open there.
    if (::pipe2(fds, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe2 failed");
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    if (read != -1)
      ::close(read);
    if (write != -1)
      ::close(write);
  }
  void close_write() {
    ::close(write);
    write = -1;
  }
};

// Parent entries named in the overrides are dropped first and then added anew, so no name appears
// twice. An override with an empty value is dropped without being added, which unsets it.
std::vector<std::string> merged_environment(const std::map<std::string, std::string>& overrides) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    if (!overrides.contains(name))
      entries.push_back(text);
  }
  for (const auto& [name, value] : overrides) {
    if (!value.empty())
      entries.push_back(name + "=" + value);
  }
  return entries;
}

}  // namespace

bool ChildResult::exited_with(int code) const {
  // A timed-out child counts as neither exited nor killed, so the SIGKILL sent by run_child is not
  // mistaken for the program's own end.
  return !timed_out && WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == code;
}

bool ChildResult::killed_by(int signal) const {
  return !timed_out && WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == signal;
}

std::string ChildResult::describe() const {
  std::string text = timed_out ? "timed out" : "";
  if (WIFEXITED(wait_status))
    text += "exit " + std::to_string(WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status))
    text += "signal " + std::to_string(WTERMSIG(wait_status));
  // Each stream is cut to 2000 bytes to keep failure messages readable.
  return text + "\nstdout: " + out.substr(0, 2000) + "\nstderr: " + err.substr(0, 2000);
}

ChildResult run_child(const std::filesystem::path& program, ChildStderr stderr_mode,
                      const std::map<std::string, std::string>& environment,
                      std::chrono::seconds limit, const std::vector<std::string>& arguments,
                      const std::vector<int>& closed) {
  Pipe out;
  Pipe err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order they are added, so the closes for `closed` must come last: they
  // then remove the /dev/null or pipe already placed on 0 or 1.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
  if (stderr_mode == ChildStderr::closed) {
    posix_spawn_file_actions_addclose(&actions, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
  }
  for (const int descriptor : closed)
    posix_spawn_file_actions_addclose(&actions, descriptor);

  const std::vector<std::string> entries = merged_environment(environment);
  // These pointers refer to the text inside `entries`, which must stay unchanged until the program
  // has started. The same holds for `argv` and `words`.
  std::vector<char*> envp;
  for (const auto& entry : entries)
    envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  std::vector<std::string> words{program.native()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn returns the error number itself, so strerror gets that value and not errno.
  const int spawned =
      ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(spawned));
  // While the parent holds a write end, reading never reaches the end of the pipe, and each run
  // would last until the time limit.
  out.close_write();
  err.close_write();

  ChildResult result;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::array<pollfd, 2> watched{pollfd{out.read, POLLIN, 0}, pollfd{err.read, POLLIN, 0}};
  std::array<std::string*, 2> sinks{&result.out, &result.err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    // The remaining time is computed anew in each round, so a child that keeps writing cannot
    // extend its limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      result.timed_out = true;
      break;
    }
    const int ready = ::poll(watched.data(), watched.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR)
      break;
    for (std::size_t i = 0; i < watched.size(); ++i) {
      if (watched[i].fd == -1 || watched[i].revents == 0)
        continue;
      char chunk[1 << 16];
      const ssize_t count = ::read(watched[i].fd, chunk, sizeof chunk);
      if (count > 0) {
        sinks[i]->append(chunk, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        // At the end of the data or on a read error the entry becomes -1, which poll skips. With
        // descriptor 2 closed in the child, the error pipe gets here at once with nothing read.
        watched[i].fd = -1;
        --open_pipes;
      }
    }
  }
  // The child is reaped after a time-out too, so it does not stay behind as a zombie. An
  // interrupted wait is repeated.
  while (::waitpid(pid, &result.wait_status, 0) == -1 && errno == EINTR) {
  }
  return result;
}

}  // namespace launcher_test
