#include "fxdemo/loopback_server.hpp"

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace fxdemo {

struct LoopbackServer::Impl {
  std::unique_ptr<httplib::Server> server;
  std::string host;  // as written in addresses
  bool tls = false;
  int port = 0;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable stopping_signal;
  bool stopping = false;
  bool listen_ended = false;
};

LoopbackServer::LoopbackServer(Handler handler, const std::string& address, const TlsFiles* tls)
    : impl_(std::make_unique<Impl>()) {
  Impl& impl = *impl_;
  impl.host = address.find(':') == std::string::npos ? address : "[" + address + "]";
  impl.tls = tls != nullptr;
  if (tls != nullptr) {
    impl.server =
        std::make_unique<httplib::SSLServer>(tls->certificate.c_str(), tls->private_key.c_str());
  } else {
    impl.server = std::make_unique<httplib::Server>();
  }
  if (!impl.server->is_valid())
    throw std::runtime_error("the loopback server could not be set up on " + address);
  impl.server->set_payload_max_length(std::size_t{1} << 20);
  impl.server->Post(".*", handler);
  impl.server->Get(".*", std::move(handler));
  impl.port = impl.server->bind_to_any_port(address);
  if (impl.port <= 0)
    throw std::runtime_error("the loopback server could not listen on " + address);
  impl.thread = std::thread([&impl] {
    impl.server->listen_after_bind();
    std::lock_guard lock(impl.mutex);
    impl.listen_ended = true;
  });
  for (;;) {
    if (impl.server->is_running())
      break;
    {
      std::lock_guard lock(impl.mutex);
      if (impl.listen_ended)
        break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->stopping_signal.notify_all();
  impl_->server->stop();
  if (impl_->thread.joinable())
    impl_->thread.join();
}

int LoopbackServer::port() const noexcept {
  return impl_->port;
}

std::string LoopbackServer::endpoint() const {
  return std::string(impl_->tls ? "https://" : "http://") + impl_->host + ":" +
         std::to_string(impl_->port) + "/api/scraper/get/";
}

void LoopbackServer::wait_unless_stopping(std::chrono::milliseconds delay) {
  if (delay.count() <= 0)
    return;
  std::unique_lock lock(impl_->mutex);
  impl_->stopping_signal.wait_for(lock, delay, [this] { return impl_->stopping; });
}

}  // namespace fxdemo
