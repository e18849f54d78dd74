/*
 * Records HTTP requests and answers them as a test directs, with helpers to capture standard
 * output and build nested JSON. Each request reaches `handle`, which stores a copy, asks the
 * current responder for a reply and sends it. Tests may swap the responder or read the stored
 * requests meanwhile, so one mutex guards both.
 */
#include "service_stand_in.hpp"

#include "fxdemo/loopback_server.hpp"
#include "fxdemo/unencoded_reply.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fxtest {

// The map's keys are case-sensitive, so they are scanned instead of looked up: "content-type"
// finds "Content-Type".
std::string RecordedRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() &&
        std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      return value;
    }
  }
  return {};
}

std::string RecordedRequest::page_url() const {
  // With exceptions off, a malformed body parses to a discarded value, which is not an object and
  // so gives "".
  const auto json = nlohmann::json::parse(body, nullptr, false);
  if (!json.is_object() || !json.contains("url") || !json["url"].is_string())
    return {};
  return json["url"].get<std::string>();
}

struct ServiceStandIn::Impl {
  Impl(const std::string& address, const fxdemo::TlsFiles* tls)
      : server([this](const httplib::Request& request,
                      httplib::Response& response) { handle(request, response); },
               address, tls) {}

  mutable std::mutex mutex;
  std::vector<RecordedRequest> requests;
  Responder responder = [](const RecordedRequest&) { return CannedReply{}; };
  fxdemo::LoopbackServer server;  // last: it stops before the rest goes

  void handle(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest recorded{request.method, request.path, {}, request.body, request.remote_port};
    // `emplace` keeps the first value when a name is repeated in the same spelling.
    for (const auto& [name, value] : request.headers)
      recorded.headers.emplace(name, value);

    Responder answer;
    {
      std::lock_guard lock(mutex);
      requests.push_back(recorded);
      // Copied so that it runs after the lock is released: a responder may then call `requests` or
      // `reply_with` without deadlock.
      answer = responder;
    }
    const CannedReply reply = answer(recorded);
    server.wait_unless_stopping(reply.delay);
    if (reply.drop_connection) {
      // Headers go out, then the connection closes before any body: the client sees a reply
      // that breaks off.
      response.set_chunked_content_provider("text/html",
                                            [](std::size_t, httplib::DataSink&) { return false; });
      return;
    }
    response.status = reply.status;
    fxdemo::set_unencoded_body(response, reply.body, reply.content_type.c_str());
  }
};

ServiceStandIn::ServiceStandIn(const std::string& address, const fxdemo::TlsFiles* tls)
    : impl_(std::make_unique<Impl>(address, tls)) {}

ServiceStandIn::~ServiceStandIn() = default;

std::string ServiceStandIn::endpoint() const {
  return impl_->server.endpoint();
}

int ServiceStandIn::port() const {
  return impl_->server.port();
}

void ServiceStandIn::reply_with(CannedReply reply) {
  reply_with([reply](const RecordedRequest&) { return reply; });
}

void ServiceStandIn::reply_with(Responder responder) {
  std::lock_guard lock(impl_->mutex);
  impl_->responder = std::move(responder);
}

std::vector<RecordedRequest> ServiceStandIn::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

StdoutCapture::StdoutCapture() {
  testing::internal::CaptureStdout();
}

StdoutCapture::~StdoutCapture() {
  // Ends a capture the test never read; GoogleTest allows only one of standard output at a time.
  if (capturing_)
    (void)text();
}

std::string StdoutCapture::text() {
  if (capturing_) {
    // Output still in the stdio buffer would be missing from the capture.
    std::fflush(stdout);
    text_ = testing::internal::GetCapturedStdout();
    capturing_ = false;
  }
  return text_;
}

std::vector<std::string> StdoutCapture::lines() {
  std::vector<std::string> result;
  std::istringstream stream(text());
  // Empty lines inside are kept, but a final line break adds none: "a\n\nb\n" gives "a", "", "b".
  for (std::string line; std::getline(stream, line);)
    result.push_back(line);
  return result;
}

std::string twice_wrapped(const std::string& html) {
  // The inner object becomes text first, so the outer dump escapes its quotes; `dump` throws on
  // HTML that is not valid UTF-8.
  const std::string inner = nlohmann::json{{"content", html}}.dump();
  return nlohmann::json{{"content", inner}}.dump();
}

}  // namespace fxtest
