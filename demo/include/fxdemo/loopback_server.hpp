#pragma once

/// @file
/// @brief `LoopbackServer`: the life of an in-process HTTP server on a loopback address, shared
/// by the offline demo service and the test stand-in.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace fxdemo {

/// @brief Certificate and private key files (PEM) for a server that speaks TLS.
struct TlsFiles {
  std::string certificate;
  std::string private_key;
};

/// @brief An HTTP (or HTTPS) server listening on one loopback address with a port the system
/// chooses, from construction to destruction, on a thread of its own.
///
/// Requests (bodies up to 1 MiB) go to the handler on the server's threads. Destruction wakes every
/// handler waiting in `wait_unless_stopping`, stops the server, ends the connections clients keep
/// open and joins its thread, so that no request outlives the object and nothing waits for idle
/// clients.
class LoopbackServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  /// @brief Serves POST and GET of every path with `handler` on `address` ("127.0.0.1", "::1").
  /// `tls` makes it an HTTPS server. Throws std::runtime_error when it cannot listen.
  explicit LoopbackServer(Handler handler, const std::string& address = "127.0.0.1",
                          const TlsFiles* tls = nullptr);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  /// @brief The port listened on.
  int port() const noexcept;
  /// @brief "<scheme>://<address>:<port>/api/scraper/get/", an IPv6 address in brackets.
  std::string endpoint() const;
  /// @brief Holds a reply back for `delay`, or less when the server is being destroyed.
  void wait_unless_stopping(std::chrono::milliseconds delay);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fxdemo
