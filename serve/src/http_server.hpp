#pragma once

/// @file
/// @brief `HttpServer`: HTTP/1.1 on one Boost.Asio thread. Every connection is a few buffers
/// and handlers, never a thread, so that hundreds of idle stream clients cost little.
///
/// It checks what every request must pass before the API sees it: the size (413), the rate of
/// the client's address (429), the method (405) and the bearer token (401, except for
/// `/v1/health`, and `/v1/calendar.ics` given the feed's key). `GET /v1/stream` becomes a
/// Server-Sent Events stream: the changes after the client's `Last-Event-ID`, then each change as
/// the store sees it and a heartbeat comment.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "api.hpp"
#include "metrics.hpp"
#include "rate_limiter.hpp"

namespace fxserve {

class Session;

/// @brief What the server enforces.
struct ServerLimits {
  std::string token;  ///< the bearer token every request but the health check needs
  double rate = 50;   ///< requests a second per client address (0: no limit)
  std::size_t max_streams = 1000;
  std::chrono::seconds heartbeat{15};
  std::chrono::milliseconds poll_every{100};  ///< how often the store's change log is read
};

/// @brief The listening server, on the caller's `io_context` (run by the caller).
class HttpServer {
 public:
  /// @brief Listens on `endpoint` (port 0: the system chooses). Throws boost::system::system_error
  /// when it cannot.
  HttpServer(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, Api& api,
             ServerLimits limits);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  /// @brief The port listened on.
  [[nodiscard]] unsigned short port() const;
  /// @brief Starts accepting and the timers.
  void start();
  /// @brief Stops accepting, ends the streams and idle connections; requests being answered are
  /// answered, then their connections closed. `io.run()` returns once they are.
  void stop();
  /// @brief Reads the store's change log now and sends what is new to every stream.
  void publish_changes();

  // For the sessions.
  [[nodiscard]] Api& api() noexcept { return api_; }
  [[nodiscard]] Metrics& metrics() noexcept { return metrics_; }
  [[nodiscard]] const ServerLimits& limits() const noexcept { return limits_; }
  [[nodiscard]] const std::string& feed_key() const noexcept { return feed_key_; }
  [[nodiscard]] bool stopping() const noexcept { return stopping_; }
  [[nodiscard]] bool allow(const std::string& address);
  [[nodiscard]] std::size_t stream_count() const noexcept { return streams_.size(); }
  void add_session(const std::shared_ptr<Session>& session);
  void remove_session(Session* session);
  [[nodiscard]] bool add_stream(Session* session);
  void remove_stream(Session* session);

 private:
  void accept();
  void broadcast(const std::shared_ptr<const std::string>& text);
  void schedule_poll();
  void schedule_heartbeat();

  boost::asio::ip::tcp::acceptor acceptor_;
  Api& api_;
  ServerLimits limits_;
  std::string feed_key_;
  Metrics metrics_;
  RateLimiter rate_limiter_;
  boost::asio::steady_timer poll_timer_;
  boost::asio::steady_timer heartbeat_timer_;
  std::map<Session*, std::weak_ptr<Session>> sessions_;
  std::set<Session*> streams_;
  bool stopping_ = false;
};

}  // namespace fxserve
