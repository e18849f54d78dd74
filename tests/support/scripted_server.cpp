/*
 * Replays scripted bytes to one client over a raw socket, on a background thread. The constructor
 * listens before it starts that thread, which waits for a connection, reads once and sends the
 * pieces in order. A pipe carries the stop signal: its byte is never read, so each wait after it
 * ends at once.
 */
#include "scripted_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace fxtest {
namespace {

// Waits up to `pause` for the stop pipe; true when asked to stop.
bool stop_requested(int stop_fd, std::chrono::milliseconds pause) {
  pollfd stop{stop_fd, POLLIN, 0};
  return ::poll(&stop, 1, static_cast<int>(pause.count())) > 0;
}

void serve(int listener, int stop_fd, const std::vector<ReplyPiece>& pieces) {
  // Waits without a time limit; if a client and the stop byte are both there, stopping wins.
  pollfd ready[2] = {{listener, POLLIN, 0}, {stop_fd, POLLIN, 0}};
  if (::poll(ready, 2, -1) <= 0 || (ready[1].revents & POLLIN) != 0)
    return;
  const int connection = ::accept(listener, nullptr, nullptr);
  if (connection < 0)
    return;
  char request[4096];
  (void)::recv(connection, request, sizeof request, 0);  // the request itself is not checked
  for (const ReplyPiece& piece : pieces) {
    if (stop_requested(stop_fd, piece.pause))
      break;
    // With MSG_NOSIGNAL a client that has hung up gives an error here, not a SIGPIPE that could
    // end the test process.
    if (::send(connection, piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL) < 0)
      break;
  }
  (void)stop_requested(stop_fd, std::chrono::milliseconds(200));  // let the client read
  ::close(connection);
}

}  // namespace

ScriptedServer::ScriptedServer(std::vector<ReplyPiece> pieces) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Port 0, left by the zeroed address, lets the system choose; getsockname reads the choice back.
  if (listener_ < 0 || ::pipe2(stop_pipe_, O_CLOEXEC) != 0 ||
      ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 1) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the scripted server could not listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ =
      std::thread([this, pieces = std::move(pieces)] { serve(listener_, stop_pipe_[0], pieces); });
}

ScriptedServer::~ScriptedServer() {
  (void)::write(stop_pipe_[1], "x", 1);
  // The thread polls these descriptors, so they are closed only after the join.
  if (thread_.joinable())
    thread_.join();
  ::close(listener_);
  ::close(stop_pipe_[0]);
  ::close(stop_pipe_[1]);
}

std::string ScriptedServer::endpoint() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/api/scraper/get/";
}

}  // namespace fxtest
