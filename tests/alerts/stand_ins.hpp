#pragma once

// Loopback stand-ins for the services alerts go to: an HTTP server on 127.0.0.1 that answers
// as a test scripts it (Telegram, Discord, Slack, a webhook), and a small SMTP server.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace alerts_test {

/// One request the stand-in received.
struct SeenRequest {
  std::string path;
  std::string body;
  std::map<std::string, std::string> headers;
};

/// The answer to give: status, body, extra headers, and a pause before answering.
struct Answer {
  int status = 200;
  std::string body;
  std::map<std::string, std::string> headers;
  std::chrono::milliseconds pause{0};
};

/// An HTTP server on 127.0.0.1 (a port of the system's choice) that records every POST and
/// answers it with `answer(request, number)`, the number counting from 0.
class HttpStandIn {
 public:
  using Script = std::function<Answer(const SeenRequest&, std::size_t)>;
  explicit HttpStandIn(Script script);
  ~HttpStandIn();
  HttpStandIn(const HttpStandIn&) = delete;
  HttpStandIn& operator=(const HttpStandIn&) = delete;

  /// "http://127.0.0.1:<port>" followed by `path`.
  [[nodiscard]] std::string url(const std::string& path = "") const;
  [[nodiscard]] std::vector<SeenRequest> requests() const;
  /// Waits until `count` requests came in, at most `limit`; whether they did.
  bool wait_for(std::size_t count, std::chrono::milliseconds limit) const;

 private:
  Script script_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  std::vector<SeenRequest> requests_;
};

/// An SMTP server on 127.0.0.1 that offers AUTH PLAIN (no encryption: the channel allows that
/// to a relay on this machine only) and accepts the login or refuses it.
class SmtpStandIn {
 public:
  explicit SmtpStandIn(bool accept_login);
  ~SmtpStandIn();
  SmtpStandIn(const SmtpStandIn&) = delete;
  SmtpStandIn& operator=(const SmtpStandIn&) = delete;

  /// "smtp://127.0.0.1:<port>".
  [[nodiscard]] std::string url() const;
  /// The messages received (the DATA parts).
  [[nodiscard]] std::vector<std::string> messages() const;
  /// The commands received, in order (AUTH lines included as sent).
  [[nodiscard]] std::vector<std::string> commands() const;

 private:
  void serve(int connection);

  bool accept_login_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> messages_;
  std::vector<std::string> commands_;
};

}  // namespace alerts_test
