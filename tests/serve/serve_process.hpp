#pragma once

// The service as a child process on a free loopback port, with its own data folder.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace serve_test {

/// The running `fxdesk-serve`: started with `--port 0` and the given arguments, in the parent's
/// environment with `environment` on top (an empty value unsets); stopped (SIGKILL) with the
/// object unless `terminate` was called.
class ServeProcess {
 public:
  ServeProcess(const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& environment);
  ~ServeProcess();
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  [[nodiscard]] unsigned short port() const noexcept { return port_; }
  [[nodiscard]] pid_t pid() const noexcept { return pid_; }
  /// Everything it printed on standard output so far (read after it ended: all of it).
  [[nodiscard]] const std::string& output() const noexcept { return output_; }

  /// Sends SIGTERM and waits up to `limit` for the end; the wait status, or -1 when it had to
  /// be killed.
  int terminate(std::chrono::seconds limit = std::chrono::seconds(20));

 private:
  void read_output(std::chrono::milliseconds limit);

  pid_t pid_ = -1;
  int out_fd_ = -1;
  unsigned short port_ = 0;
  std::string output_;
};

/// Runs `fxdesk-serve` with `arguments` until it ends (at most 20 s): its exit code, -1 when it
/// had to be killed; `err` gets what it wrote to standard error.
int run_to_end(const std::vector<std::string>& arguments,
               const std::map<std::string, std::string>& environment, std::string& err);

}  // namespace serve_test
