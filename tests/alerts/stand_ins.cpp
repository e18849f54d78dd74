#include "stand_ins.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <stdexcept>

namespace alerts_test {

HttpStandIn::HttpStandIn(Script script)
    : script_(std::move(script)), server_(std::make_unique<httplib::Server>()) {
  // The pattern takes a POST to whatever path. The handler runs on the server's own threads,
  // possibly several at once, so a script with state of its own has to guard it.
  server_->Post(R"(.*)", [this](const httplib::Request& request, httplib::Response& response) {
    SeenRequest seen{request.path, request.body, {}};
    for (const auto& [name, value] : request.headers)
      seen.headers[name] = value;
    std::size_t number = 0;
    {
      // The number is taken under the same lock as the push, so it is unique and equals the
      // request's index in requests().
      const std::lock_guard lock(mutex_);
      number = requests_.size();
      requests_.push_back(seen);
    }
    // Waiters wake before the script and its pause run, so a test can act while the client still
    // waits for its answer.
    arrived_.notify_all();
    const Answer answer = script_(seen, number);
    if (answer.pause.count() > 0)
      std::this_thread::sleep_for(answer.pause);
    response.status = answer.status;
    for (const auto& [name, value] : answer.headers)
      response.set_header(name, value);
    response.set_content(answer.body,
                         answer.body.starts_with('{') ? "application/json" : "text/plain");
  });
  port_ = server_->bind_to_any_port("127.0.0.1");
  // Thrown before the thread starts; a joinable thread destroyed during unwinding would end the
  // program.
  if (port_ <= 0)
    throw std::runtime_error("the stand-in could not listen on 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Returning only once the server runs lets a test send at once, and lets the destructor's stop()
  // meet a running server.
  while (!server_->is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpStandIn::~HttpStandIn() {
  server_->stop();
  thread_.join();
}

std::string HttpStandIn::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<SeenRequest> HttpStandIn::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

bool HttpStandIn::wait_for(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

SmtpStandIn::SmtpStandIn(bool accept_login) : accept_login_(accept_login) {
  // The address keeps port 0, which asks the system for a free one; getsockname then writes the
  // chosen port back into it.
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 8) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("the SMTP stand-in could not listen on 127.0.0.1");
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] {
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      // Waking every 50 ms lets the loop notice `stopping_` even when no client ever connects.
      if (::poll(&waiting, 1, 50) <= 0)
        continue;
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) {
        serve(connection);
        ::close(connection);
      }
    }
  });
}

SmtpStandIn::~SmtpStandIn() {
  // The flag comes first, then the join, and the listener is closed last, when nothing polls it. A
  // client still connected can hold the join up until it leaves or falls silent for 5 s.
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

std::string SmtpStandIn::url() const {
  return "smtp://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> SmtpStandIn::messages() const {
  const std::lock_guard lock(mutex_);
  return messages_;
}

std::vector<std::string> SmtpStandIn::commands() const {
  const std::lock_guard lock(mutex_);
  return commands_;
}

void SmtpStandIn::serve(int connection) {
  // Bytes received but not yet used as a line. TCP keeps no line boundaries, so one recv may bring
  // two commands or half of one.
  std::string pending;
  const auto say = [connection](const std::string& line) {
    const std::string text = line + "\r\n";
    // MSG_NOSIGNAL turns a write to a client that left into a failed send instead of a SIGPIPE
    // that would kill the test process.
    return ::send(connection, text.data(), text.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(text.size());
  };
  // The next line from the client; false when it went away or stayed silent for 5 s.
  const auto next_line = [&](std::string& line) {
    while (true) {
      if (const auto end = pending.find("\r\n"); end != std::string::npos) {
        line = pending.substr(0, end);
        pending.erase(0, end + 2);
        return true;
      }
      pollfd waiting{connection, POLLIN, 0};
      if (::poll(&waiting, 1, 5'000) <= 0)
        return false;
      char buffer[4096];
      const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
      if (count <= 0)
        return false;
      pending.append(buffer, static_cast<std::size_t>(count));
    }
  };
  const auto remember = [this](const std::string& line) {
    const std::lock_guard lock(mutex_);
    commands_.push_back(line);
  };
  if (!say("220 127.0.0.1 stand-in ESMTP"))
    return;
  std::string line;
  while (next_line(line)) {
    remember(line);
    // Without a space, find gives npos and the whole line is the verb, as for "DATA" or "QUIT".
    const std::string verb = line.substr(0, line.find(' '));
    if (verb == "EHLO" || verb == "HELO") {
      // In SMTP a hyphen after the code announces more lines; the space in the last one ends the
      // reply.
      say("250-127.0.0.1 greets you");
      say("250-AUTH PLAIN");
      say("250 8BITMIME");
    } else if (verb == "AUTH") {
      // A bare "AUTH PLAIN" gets a 334 prompt and sends the credentials on the next line. With the
      // credentials on the same line, the verdict follows directly.
      if (line == "AUTH PLAIN") {
        say("334 ");
        if (!next_line(line))
          return;
        remember(line);
      }
      say(accept_login_ ? "235 2.7.0 Authentication successful"
                        : "535 5.7.8 Authentication credentials invalid");
    } else if (verb == "MAIL" || verb == "RCPT" || verb == "RSET" || verb == "NOOP") {
      say("250 2.0.0 OK");
    } else if (verb == "DATA") {
      say("354 End data with <CR><LF>.<CR><LF>");
      std::string message;
      while (next_line(line) && line != ".")
        message += line + "\n";
      {
        const std::lock_guard lock(mutex_);
        // Stored before the 250 goes out, so a client that saw its mail accepted finds it in
        // messages().
        messages_.push_back(message);
      }
      say("250 2.0.0 queued");
    } else if (verb == "QUIT") {
      say("221 2.0.0 bye");
      return;
    } else {
      say("502 5.5.2 not implemented");
    }
  }
}

}  // namespace alerts_test
