#include "service_stand_in.hpp"

#include "fxdemo/unencoded_reply.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fxtest {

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
  const auto json = nlohmann::json::parse(body, nullptr, false);
  if (!json.is_object() || !json.contains("url") || !json["url"].is_string())
    return {};
  return json["url"].get<std::string>();
}

struct ServiceStandIn::Impl {
  httplib::Server server;
  std::thread thread;
  std::string host;  // as written in addresses: "127.0.0.1", "[::1]"
  int port = 0;

  mutable std::mutex mutex;
  std::condition_variable stopping_signal;
  bool stopping = false;
  std::vector<RecordedRequest> requests;
  Responder responder = [](const RecordedRequest&) { return CannedReply{}; };

  void handle(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest recorded{request.method, request.path, {}, request.body};
    for (const auto& [name, value] : request.headers)
      recorded.headers.emplace(name, value);

    Responder answer;
    {
      std::lock_guard lock(mutex);
      requests.push_back(recorded);
      answer = responder;
    }
    const CannedReply reply = answer(recorded);
    if (reply.delay.count() > 0) {
      std::unique_lock lock(mutex);
      stopping_signal.wait_for(lock, reply.delay, [this] { return stopping; });
    }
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

ServiceStandIn::ServiceStandIn(const std::string& address) : impl_(std::make_unique<Impl>()) {
  impl_->host = address.find(':') == std::string::npos ? address : "[" + address + "]";
  impl_->server.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
    impl_->handle(request, response);
  });
  impl_->server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    impl_->handle(request, response);
  });
  impl_->port = impl_->server.bind_to_any_port(address);
  if (impl_->port <= 0)
    throw std::runtime_error("the service stand-in could not bind " + address);
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  while (!impl_->server.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServiceStandIn::~ServiceStandIn() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->stopping_signal.notify_all();
  impl_->server.stop();
  if (impl_->thread.joinable())
    impl_->thread.join();
}

std::string ServiceStandIn::endpoint() const {
  return "http://" + impl_->host + ":" + std::to_string(impl_->port) + "/api/scraper/get/";
}

int ServiceStandIn::port() const {
  return impl_->port;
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
  if (capturing_)
    (void)text();
}

std::string StdoutCapture::text() {
  if (capturing_) {
    std::fflush(stdout);
    text_ = testing::internal::GetCapturedStdout();
    capturing_ = false;
  }
  return text_;
}

std::vector<std::string> StdoutCapture::lines() {
  std::vector<std::string> result;
  std::istringstream stream(text());
  for (std::string line; std::getline(stream, line);)
    result.push_back(line);
  return result;
}

std::string twice_wrapped(const std::string& html) {
  const std::string inner = nlohmann::json{{"content", html}}.dump();
  return nlohmann::json{{"content", inner}}.dump();
}

}  // namespace fxtest
