#include "fxdemo/loopback_server.hpp"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <charconv>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "on_demand_pool.hpp"

namespace fxdemo {
namespace {

// The port a socket of this process listens or is connected on, or -1.
int local_port_of(int descriptor) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return -1;
  if (address.ss_family == AF_INET)
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6)
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return -1;
}

// Clients keep their connections open between requests, and the server's threads wait on each
// such connection for the next request: shutting the server's ends of them down lets those
// threads finish now rather than after the keep-alive time-out.
void shut_down_connections_on(int port) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    int descriptor = -1;
    const std::string name = entry.path().filename().string();
    if (std::from_chars(name.data(), name.data() + name.size(), descriptor).ec != std::errc())
      continue;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode))
      continue;
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const bool connected =
        ::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
    if (connected && local_port_of(descriptor) == port)
      ::shutdown(descriptor, SHUT_RDWR);
  }
}

}  // namespace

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
  // Workers start as connections need them: a program that asks one page starts one.
  impl.server->new_task_queue = [] { return new OnDemandPool(CPPHTTPLIB_THREAD_POOL_COUNT); };
  // The socket listens already: connections wait in its backlog until the thread accepts them.
  impl.thread = std::thread([&impl] {
    impl.server->listen_after_bind();
    std::lock_guard lock(impl.mutex);
    impl.listen_ended = true;
  });
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
  }
  impl_->stopping_signal.notify_all();
  // A server told to stop before its thread began listening would listen on for ever: wait for
  // it to begin (long done, unless the object lived only a moment).
  while (!impl_->server->is_running()) {
    {
      std::lock_guard lock(impl_->mutex);
      if (impl_->listen_ended)
        break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  impl_->server->stop();
  shut_down_connections_on(impl_->port);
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
