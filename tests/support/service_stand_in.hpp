#pragma once

// A loopback stand-in for the scraping service: an HTTP server on 127.0.0.1 (or another loopback
// address) with an ephemeral port that records every request and answers as the test asks.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fxdemo/loopback_server.hpp"

namespace fxtest {

/// One request as the stand-in received it.
struct RecordedRequest {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names as sent; values unchanged
  std::string body;                            // raw bytes
  int client_port = 0;  // the client's end of the connection: the same for a reused one

  /// The value of header `name` (case-insensitive), or "" if absent.
  std::string header(const std::string& name) const;
  /// The "url" member of the JSON body, or "" if there is none.
  std::string page_url() const;
};

/// How the stand-in answers one request.
struct CannedReply {
  int status = 200;
  std::string body;
  std::string content_type = "text/html; charset=utf-8";
  std::chrono::milliseconds delay{0};  // wait this long before answering
  bool drop_connection = false;        // close the connection without any reply
};

/// The stand-in server; stops and joins its thread on destruction.
class ServiceStandIn {
 public:
  using Responder = std::function<CannedReply(const RecordedRequest&)>;

  /// Listens on `address` (a loopback address such as "127.0.0.2" or "::1") only; speaks TLS
  /// with `tls`.
  explicit ServiceStandIn(const std::string& address = "127.0.0.1",
                          const fxdemo::TlsFiles* tls = nullptr);
  ~ServiceStandIn();
  ServiceStandIn(const ServiceStandIn&) = delete;
  ServiceStandIn& operator=(const ServiceStandIn&) = delete;

  /// "http://127.0.0.1:<port>/api/scraper/get/", with the address listened on ("https" for
  /// TLS).
  std::string endpoint() const;
  int port() const;

  /// Every following request gets `reply`.
  void reply_with(CannedReply reply);
  /// Every following request is answered by `responder` (called on the server's thread).
  void reply_with(Responder responder);

  /// The requests received so far, in order.
  std::vector<RecordedRequest> requests() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Captures what the process writes to standard output while it lives.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;

  /// Stops capturing (once) and returns everything captured.
  std::string text();
  /// Stops capturing (once) and returns the captured lines, without their line breaks.
  std::vector<std::string> lines();

 private:
  bool capturing_ = true;
  std::string text_;
};

/// A reply that a brellin test expects from the service: `html` wrapped twice in JSON, as
/// {"content": "{\"content\": \"<html>\"}"}.
std::string twice_wrapped(const std::string& html);

}  // namespace fxtest
