#pragma once

// A one-connection HTTP server on 127.0.0.1 that writes a scripted reply byte for byte, with
// pauses between the pieces: for replies no real server library would send (headers that
// trickle in, a Content-Length that promises too much).

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace fxtest {

/// One piece of the reply, written after `pause`.
struct ReplyPiece {
  std::chrono::milliseconds pause{0};
  std::string bytes;
};

class ScriptedServer {
 public:
  /// Listens on 127.0.0.1, port chosen by the system; answers the first connection with
  /// `pieces`, then closes it.
  explicit ScriptedServer(std::vector<ReplyPiece> pieces);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  /// "http://127.0.0.1:<port>/api/scraper/get/".
  std::string endpoint() const;

 private:
  int listener_ = -1;
  int stop_pipe_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
};

}  // namespace fxtest
