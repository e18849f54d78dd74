/*
 * Serves HTTP requests and long-lived event streams with asynchronous handlers: one object for
 * each connection, and one server that they share. A connection reads a request, checks it, then
 * answers it, passes it to the API with a callback, or becomes a stream; after an answer it reads
 * again, lingers or closes. The server's timers push text to the streams through broadcast. The
 * server knows its connections only by weak and raw pointers, so the handlers of pending
 * operations are what keep them alive. Nothing is locked: everything relies on a single thread
 * running the io_context.
 */
#include "http_server.hpp"

#include <array>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <deque>
#include <optional>

#include "access_token.hpp"

namespace fxserve {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr std::size_t header_limit = 8 * 1024;
constexpr std::size_t body_limit = 16 * 1024;
constexpr auto read_timeout = std::chrono::seconds{30};
constexpr auto write_timeout = std::chrono::seconds{30};
// After a last answer the rest of the request is read and dropped for a while, so that a client
// still sending it reads the answer instead of a reset connection.
constexpr auto linger_time = std::chrono::seconds{2};
// Bounds the dropped data as linger_time bounds the time; whichever is reached first closes the
// connection.
constexpr std::size_t most_lingering_bytes = 1024 * 1024;
// A stream client further behind than this is dropped; it can resume with Last-Event-ID.
constexpr std::size_t most_queued_bytes = 1024 * 1024;

}  // namespace

/// One connection: requests and answers in turn, or a stream.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, HttpServer& server) : stream_(std::move(socket)), server_(server) {
    // The client may already be gone. Connections whose address cannot be read all share the name
    // "?" in the rate limiter.
    beast::error_code error;
    const auto remote = stream_.socket().remote_endpoint(error);
    address_ = error ? std::string("?") : remote.address().to_string();
  }

  // Separate from the constructor because read_request calls shared_from_this, which needs a
  // shared_ptr that already owns the session.
  void start() { read_request(); }

  // The server is stopping: end what waits for the client; an answer being made is still sent.
  void stop() {
    // The states answering and writing are left alone: answer turns keep-alive off once the server
    // is stopping, and its write handler then closes.
    if (state_ == State::reading || state_ == State::streaming || state_ == State::lingering)
      close();
  }

  // A stream's text for this client.
  void send(const std::shared_ptr<const std::string>& text) {
    if (state_ != State::streaming)
      return;
    // The count includes the text being written now, as write_next subtracts a text only when it
    // is fully sent.
    queued_bytes_ += text->size();
    if (queued_bytes_ > most_queued_bytes) {
      close();
      return;
    }
    // The streams share one string, so a broadcast queues a pointer for each client and not a
    // copy. Only one write may run on a socket at a time; when one is running, its handler goes on
    // to this text.
    queue_.push_back(text);
    if (!writing_)
      write_next();
  }

 private:
  // On a kept connection the states go round from reading through answering to writing. Streaming
  // and lingering lead only to closed, and closed is final.
  enum class State { reading, answering, writing, streaming, lingering, closed };

  void read_request() {
    state_ = State::reading;
    // A parser reads one message, so each request gets a new one. buffer_ is kept, because it may
    // already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(header_limit);
    parser_->body_limit(body_limit);
    stream_.expires_after(read_timeout);
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&Session::on_read, shared_from_this()));
  }

  void on_read(beast::error_code error, std::size_t /*bytes*/) {
    // stop may have closed the session while this read was pending; its handler still runs, with
    // an error.
    if (state_ == State::closed)
      return;
    // Taken once the read has ended, so the time a kept connection sat idle does not count as time
    // spent answering.
    started_ = std::chrono::steady_clock::now();
    if (error == http::error::body_limit || error == http::error::header_limit ||
        error == http::error::buffer_overflow) {
      // route_ still holds the route of the connection's previous request, so it is reset before
      // the metrics record this one.
      route_ = "other";
      // Keep-alive is off because the rest of the request is still unread, and the next one could
      // not be told from it.
      return answer(error_reply(413, "the request is too large"), false);
    }
    // The client has left or gone silent, so there is nobody to answer.
    if (error == http::error::end_of_stream || error == net::error::operation_aborted ||
        error == beast::error::timeout || error == net::error::eof ||
        error == net::error::connection_reset) {
      return close();
    }
    if (error) {
      route_ = "other";
      return answer(error_reply(400, "not an HTTP request this service reads"), false);
    }
    handle(parser_->get());
  }

  // The request belongs to parser_ and is valid until the next read_request. The rate check comes
  // before the token check, so requests with a wrong token use up the address's rate as well.
  void handle(const http::request<http::string_body>& request) {
    state_ = State::answering;
    keep_alive_ = request.keep_alive();
    const std::string_view raw_target(request.target().data(), request.target().size());
    // Cut at the '?', so that the calendar key and other parameters stay out of the metrics.
    // Without a '?', find gives npos and the whole target is taken.
    route_ = route_of(raw_target.substr(0, raw_target.find('?')));
    if (server_.stopping())
      return answer(error_reply(503, "the service is stopping"), false);
    if (!server_.allow(address_)) {
      Reply reply = error_reply(429, "too many requests; slow down");
      reply.headers.emplace_back("Retry-After", "1");
      return answer(std::move(reply), keep_alive_);
    }
    if (request.method() != http::verb::get) {
      Reply reply = error_reply(405, "only GET is answered here");
      reply.headers.emplace_back("Allow", "GET");
      return answer(std::move(reply), keep_alive_);
    }
    Target target;
    try {
      target = parse_target(raw_target);
    } catch (const RequestError& problem) {
      return answer(error_reply(problem.status(), problem.what()), keep_alive_);
    }
    if (target.path != "/v1/health" && !opens_feed(target)) {
      // A request without the header gives an empty value here, not an error.
      const auto header = request[http::field::authorization];
      if (!bearer_matches(std::string_view(header.data(), header.size()), server_.limits().token)) {
        Reply reply = error_reply(401, "a bearer token is needed (Authorization: Bearer ...)");
        reply.headers.emplace_back("WWW-Authenticate", "Bearer");
        return answer(std::move(reply), keep_alive_);
      }
    }
    if (target.path == "/v1/stream") {
      std::optional<std::string> last_event_id;
      // The header must win over since: a reconnecting EventSource asks for the same address
      // again, and its old since would replay what the client already has.
      if (const auto header = request["Last-Event-ID"]; !header.empty())
        last_event_id = std::string(header.data(), header.size());
      else
        last_event_id = target.get("since");
      return open_stream(last_event_id);
    }
    // The callback owns the session. No read or write is pending in the meantime, so nothing else
    // would keep it alive until the reply comes.
    server_.api().handle(target, server_.stream_count(), server_.metrics(),
                         [self = shared_from_this()](Reply reply) {
                           self->answer(std::move(reply), self->keep_alive_);
                         });
  }

  // The calendar feed also opens with its own key in the address, for calendar applications.
  [[nodiscard]] bool opens_feed(const Target& target) const {
    if (target.path != "/v1/calendar.ics")
      return false;
    const auto key = target.get("key");
    return key && key_matches(*key, server_.feed_key());
  }

  void answer(Reply reply, bool keep_alive) {
    if (state_ == State::closed)
      return;
    state_ = State::writing;
    // A stopping server tells the client here that the connection will close.
    keep_alive = keep_alive && !server_.stopping();
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(reply.status), 11);
    response->set(http::field::content_type, reply.content_type);
    response->set(http::field::cache_control, "no-store");
    // set replaces a field, so a reply's own headers win over the two defaults above.
    for (const auto& [name, value] : reply.headers)
      response->set(name, value);
    response->body() = std::move(reply.body);
    response->keep_alive(keep_alive);
    // Derives Content-Length from the body, so it must follow the assignment of the body.
    response->prepare_payload();
    // Recorded before the write: the time covers making the answer, not sending it.
    server_.metrics().record(route_, reply.status, std::chrono::steady_clock::now() - started_);
    stream_.expires_after(write_timeout);
    http::async_write(
        stream_, *response,
        [self = shared_from_this(), response, keep_alive](beast::error_code error, std::size_t) {
          // Asked again because stop may have run during the write, and it leaves a writing
          // session to close itself here.
          if (error || self->server_.stopping())
            return self->close();
          if (!keep_alive)
            return self->linger();
          self->read_request();
        });
  }

  void open_stream(const std::optional<std::string>& last_event_id) {
    if (server_.stream_count() >= server_.limits().max_streams)
      return answer(error_reply(503, "too many streams are open"), false);
    // What the store saw since the last look goes to the other streams first, so that this
    // client's catching up and the live changes neither overlap nor leave a gap.
    server_.publish_changes();
    std::string backlog;
    try {
      backlog = server_.api().stream_backlog(last_event_id);
    } catch (const RequestError& problem) {
      return answer(error_reply(problem.status(), problem.what()), keep_alive_);
    }
    if (!server_.add_stream(this))
      return answer(error_reply(503, "too many streams are open"), false);
    // Must come before send, which ignores text in any other state. close also relies on it to
    // take the session out of the server's streams.
    state_ = State::streaming;
    server_.metrics().record(route_, 200, std::chrono::steady_clock::now() - started_);
    // The header is written by hand because the body has no known length: it ends when the
    // connection closes. "retry" gives the client's delay before reconnecting, in milliseconds.
    auto opening = std::make_shared<std::string>(
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
        "Connection: close\r\nX-Accel-Buffering: no\r\n\r\nretry: 2000\n\n");
    opening->append(backlog);
    stream_.expires_never();
    send(opening);
    watch_for_close();
  }

  // A stream client sends nothing more; a read ends when it hangs up.
  void watch_for_close() {
    // This pending read also keeps an idle stream's session alive between writes.
    stream_.async_read_some(net::buffer(discard_),
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              if (error)
                                return self->close();
                              self->watch_for_close();
                            });
  }

  void linger() {
    state_ = State::lingering;
    beast::error_code ignored;
    // Closes only the sending side: the client sees the end of the answer while its remaining
    // bytes can still be received.
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    // Set once for the whole of drain, so a client that keeps sending slowly cannot extend it.
    stream_.expires_after(linger_time);
    drain();
  }

  void drain() {
    stream_.async_read_some(net::buffer(discard_),
                            [self = shared_from_this()](beast::error_code error, std::size_t got) {
                              self->lingered_bytes_ += got;
                              if (error || self->lingered_bytes_ > most_lingering_bytes)
                                return self->close();
                              self->drain();
                            });
  }

  // Needs a queue that is not empty and no write in progress. The text stays at the front of the
  // queue until it is sent, because the buffer only points into it.
  void write_next() {
    writing_ = true;
    stream_.expires_after(write_timeout);
    net::async_write(stream_, net::buffer(*queue_.front()),
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                       // close has emptied the queue by then, so front() must not be touched.
                       if (self->state_ == State::closed)
                         return;
                       if (error)
                         return self->close();
                       self->queued_bytes_ -= self->queue_.front()->size();
                       self->queue_.pop_front();
                       if (self->queue_.empty()) {
                         self->writing_ = false;
                         self->stream_.expires_never();
                       } else {
                         self->write_next();
                       }
                     });
  }

  // Can be called repeatedly; only the first call acts. The session outlives the call even when
  // broadcast reached it by raw pointer, since its cancelled handlers still own it until they have
  // run.
  void close() {
    if (state_ == State::closed)
      return;
    const bool was_streaming = state_ == State::streaming;
    state_ = State::closed;
    if (was_streaming)
      server_.remove_stream(this);
    server_.remove_session(this);
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
    queue_.clear();
  }

  beast::tcp_stream stream_;
  HttpServer& server_;
  std::string address_;
  // Holds at most 8 + 16 = 24 KiB; a request that needs more ends in buffer_overflow, which
  // on_read answers with 413.
  beast::flat_buffer buffer_{header_limit + body_limit};
  std::optional<http::request_parser<http::string_body>> parser_;
  State state_ = State::reading;
  bool keep_alive_ = false;
  std::string route_ = "other";
  std::chrono::steady_clock::time_point started_;
  std::deque<std::shared_ptr<const std::string>> queue_;
  std::size_t queued_bytes_ = 0;
  bool writing_ = false;
  std::size_t lingered_bytes_ = 0;
  std::array<char, 1024> discard_{};
};

// feed_key_ is derived from limits_.token because the parameter has been moved from by then, which
// relies on limits_ being declared first. The fxserve:: is needed since the member feed_key()
// hides the free function.
HttpServer::HttpServer(net::io_context& io, const tcp::endpoint& endpoint, Api& api,
                       ServerLimits limits)
    : acceptor_(io),
      api_(api),
      limits_(std::move(limits)),
      feed_key_(limits_.token.empty() ? std::string() : fxserve::feed_key(limits_.token)),
      rate_limiter_(limits_.rate),
      poll_timer_(io),
      heartbeat_timer_(io) {
  acceptor_.open(endpoint.protocol());
  // Must precede bind: it lets a restarted server take the port while old connections still wait
  // to expire.
  acceptor_.set_option(net::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(net::socket_base::max_listen_connections);
}

HttpServer::~HttpServer() = default;

unsigned short HttpServer::port() const {
  return acceptor_.local_endpoint().port();
}

void HttpServer::start() {
  accept();
  schedule_poll();
  schedule_heartbeat();
}

void HttpServer::stop() {
  if (stopping_)
    return;
  // Set first, because the handlers of the accept, the timers and the answers read it to decide
  // whether to go on.
  stopping_ = true;
  beast::error_code ignored;
  acceptor_.close(ignored);
  poll_timer_.cancel();
  heartbeat_timer_.cancel();
  api_.cancel_waiting();
  // Walks a copy, as a session that closes erases itself from sessions_.
  auto sessions = sessions_;
  for (auto& [raw, weak] : sessions)
    if (const auto session = weak.lock())
      session->stop();
}

bool HttpServer::allow(const std::string& address) {
  return rate_limiter_.allow(address, RateLimiter::Clock::now());
}

void HttpServer::add_session(const std::shared_ptr<Session>& session) {
  // Held weakly, so the map does not keep a session alive; close removes the entry.
  sessions_.emplace(session.get(), session);
}

void HttpServer::remove_session(Session* session) {
  sessions_.erase(session);
}

bool HttpServer::add_stream(Session* session) {
  if (streams_.size() >= limits_.max_streams)
    return false;
  streams_.insert(session);
  return true;
}

void HttpServer::remove_stream(Session* session) {
  streams_.erase(session);
}

void HttpServer::accept() {
  // The handlers here and in the timers capture this without owning it, so the server must outlive
  // them. A failed accept does not end the loop.
  acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (stopping_)
      return;
    if (!error) {
      auto session = std::make_shared<Session>(std::move(socket), *this);
      add_session(session);
      session->start();
    }
    accept();
  });
}

void HttpServer::broadcast(const std::shared_ptr<const std::string>& text) {
  // A send may drop a slow client, which leaves the set: walk a copy.
  const std::vector<Session*> streams(streams_.begin(), streams_.end());
  // The copy holds raw pointers, and one that has left streams_ may point to a destroyed session,
  // so each is looked up again before use.
  for (Session* session : streams)
    if (streams_.contains(session))
      session->send(text);
}

void HttpServer::publish_changes() {
  std::string text = api_.poll_changes();
  if (!text.empty())
    broadcast(std::make_shared<const std::string>(std::move(text)));
}

void HttpServer::schedule_poll() {
  poll_timer_.expires_after(limits_.poll_every);
  poll_timer_.async_wait([this](beast::error_code error) {
    // A timer that had already expired when stop cancelled it reports no error, hence the second
    // check.
    if (error || stopping_)
      return;
    publish_changes();
    // Armed only after the poll is done, so polls never overlap; the interval counts from the end
    // of one to the next.
    schedule_poll();
  });
}

void HttpServer::schedule_heartbeat() {
  heartbeat_timer_.expires_after(limits_.heartbeat);
  heartbeat_timer_.async_wait([this](beast::error_code error) {
    if (error || stopping_)
      return;
    // A line that starts with a colon is a comment in an event stream, which clients ignore.
    // Writing it makes a dead connection show up as an error or timeout.
    static const auto heartbeat = std::make_shared<const std::string>(": heartbeat\n\n");
    broadcast(heartbeat);
    schedule_heartbeat();
  });
}

}  // namespace fxserve
