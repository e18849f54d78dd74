#pragma once

/// @file
/// @brief `ProgressIndicator`: a line on a terminal's standard error while a fetch takes long.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace fxcli {

/// @brief While it lives, shows "<what> ... 2.4 s" on standard error once a second has passed,
/// and wipes the line when it ends. Does nothing unless standard error is a terminal.
class ProgressIndicator {
 public:
  explicit ProgressIndicator(std::string what);
  ~ProgressIndicator();
  ProgressIndicator(const ProgressIndicator&) = delete;
  ProgressIndicator& operator=(const ProgressIndicator&) = delete;

 private:
  void run();

  std::string what_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace fxcli
