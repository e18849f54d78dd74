#include "http_client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <stdexcept>

namespace serve_test {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using namespace std::chrono;

// Header names are case-insensitive, so they are stored in lower case for lookup. The cast is
// needed because tolower is undefined for negative char values.
std::string lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Runs `io` until `done` or `limit`; false on timeout.
bool run_until(net::io_context& io, const bool& done, milliseconds limit) {
  // An io_context that has run out of work stays stopped; without the restart the next operation
  // would never run.
  io.restart();
  const auto end = steady_clock::now() + limit;
  // One handler may be only a step of a larger read or write, so this goes on until the final
  // handler sets done.
  while (!done && steady_clock::now() < end)
    io.run_one_for(end - steady_clock::now());
  return done;
}

Answer read_answer(net::io_context& io, tcp::socket& socket, beast::flat_buffer& buffer,
                   milliseconds limit) {
  http::response_parser<http::string_body> parser;
  // Raised above Beast's default so that a large calendar still fits.
  parser.body_limit(64 * 1024 * 1024);
  bool done = false;
  beast::error_code error;
  http::async_read(socket, buffer, parser, [&](beast::error_code e, std::size_t) {
    error = e;
    done = true;
  });
  if (!run_until(io, done, limit)) {
    // Closing ends the pending read with an error. Running once more lets its handler finish while
    // the locals it refers to still exist.
    socket.close();
    run_until(io, done, 1s);
    throw std::runtime_error("no answer in time");
  }
  if (error)
    throw std::runtime_error("reading the answer: " + error.message());
  Answer answer;
  answer.status = static_cast<int>(parser.get().result_int());
  // If a header comes twice, the later value replaces the earlier one.
  for (const auto& field : parser.get())
    answer.headers[lower(std::string(field.name_string()))] = std::string(field.value());
  answer.body = parser.get().body();
  return answer;
}

void connect(net::io_context& io, tcp::socket& socket, unsigned short port) {
  socket.connect({net::ip::make_address("127.0.0.1"), port});
  (void)io;
}

void write_all(net::io_context& io, tcp::socket& socket, const std::string& text,
               milliseconds limit) {
  bool done = false;
  beast::error_code error;
  net::async_write(socket, net::buffer(text), [&](beast::error_code e, std::size_t) {
    error = e;
    done = true;
  });
  // error means something only once the handler has run, so the timeout is tested first.
  if (!run_until(io, done, limit) || error)
    throw std::runtime_error("sending the request failed");
}

// Connection: close asks the server to hang up after its answer; the last empty line ends the
// header.
std::string request_text(const std::string& target,
                         const std::map<std::string, std::string>& headers) {
  std::string text = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  for (const auto& [name, value] : headers)
    text.append(name).append(": ").append(value).append("\r\n");
  return text + "\r\n";
}

}  // namespace

std::map<std::string, std::string> bearer(const std::string& token) {
  return {{"Authorization", "Bearer " + token}};
}

// The text is sent exactly as given, so a test can send requests that get() would not build.
Answer exchange(unsigned short port, const std::string& request) {
  net::io_context io;
  tcp::socket socket(io);
  connect(io, socket, port);
  write_all(io, socket, request, 10s);
  beast::flat_buffer buffer;
  return read_answer(io, socket, buffer, 30s);
}

Answer get(unsigned short port, const std::string& target,
           const std::map<std::string, std::string>& headers) {
  // Qualified because the std::string argument would otherwise bring std::exchange into the
  // lookup.
  return serve_test::exchange(port, request_text(target, headers));
}

StreamReader::StreamReader(unsigned short port, const std::string& target,
                           const std::map<std::string, std::string>& headers)
    : socket_(io_) {
  connect(io_, socket_, port);
  auto with_accept = headers;
  // emplace leaves an Accept header given by the caller in place.
  with_accept.emplace("Accept", "text/event-stream");
  write_all(io_, socket_, request_text(target, with_accept), 10s);
  // The header, then whatever came with it.
  while (pending_.find("\r\n\r\n") == std::string::npos)
    if (!read_more(10s))
      throw std::runtime_error("the stream did not open: " + pending_);
  const auto end = pending_.find("\r\n\r\n");
  const std::string head = pending_.substr(0, end);
  // What remains is the start of the body and may already hold events for next().
  pending_.erase(0, end + 4);
  // "HTTP/1.1 " is nine characters long, so the three digits of the status start at index 9.
  opening_.status = std::stoi(head.substr(9, 3));
  std::size_t line_start = head.find("\r\n");
  // line_start stands on the line break before a header line. The last line has none after it, so
  // line_end becomes npos, substr takes the rest and the loop ends.
  while (line_start != std::string::npos && line_start + 2 < head.size()) {
    const auto line_end = head.find("\r\n", line_start + 2);
    const std::string line = head.substr(line_start + 2, line_end - line_start - 2);
    const auto colon = line.find(':');
    if (colon != std::string::npos)
      opening_.headers[lower(line.substr(0, colon))] = line.substr(colon + 2);
    line_start = line_end;
  }
  if (opening_.status != 200)
    opening_.body = pending_;
}

// True only if new bytes were added to pending_. False means a timeout or the end of the stream,
// and ended_ tells which.
bool StreamReader::read_more(milliseconds limit) {
  if (ended_)
    return false;
  char buffer[4096];
  bool done = false;
  beast::error_code error;
  std::size_t got = 0;
  socket_.async_read_some(net::buffer(buffer), [&](beast::error_code e, std::size_t n) {
    error = e;
    got = n;
    done = true;
  });
  if (!run_until(io_, done, limit)) {
    // The cancelled handler must run before returning, since it writes to locals of this call.
    // Bytes that arrived just before the cancel are kept for the next call.
    socket_.cancel();
    run_until(io_, done, 1s);
    if (got > 0)
      pending_.append(buffer, got);
    return false;
  }
  if (error) {
    ended_ = true;
    return false;
  }
  pending_.append(buffer, got);
  return true;
}

std::optional<StreamEvent> StreamReader::next(milliseconds limit) {
  // The limit covers the whole call, so comments sent to keep the connection alive do not extend
  // it.
  const auto end = steady_clock::now() + limit;
  while (true) {
    // An empty line ends an event. A block without one stays in pending_ until more bytes complete
    // it.
    const auto blank = pending_.find("\n\n");
    if (blank != std::string::npos) {
      const std::string block = pending_.substr(0, blank);
      pending_.erase(0, blank + 2);
      StreamEvent event;
      bool any = false;
      std::size_t start = 0;
      while (start <= block.size()) {
        const auto stop = block.find('\n', start);
        const std::string line = block.substr(start, stop - start);
        if (line.starts_with("id: "))
          event.id = line.substr(4), any = true;
        else if (line.starts_with("event: "))
          event.event = line.substr(7), any = true;
        else if (line.starts_with("data: "))
          event.data = line.substr(6), any = true;
        if (stop == std::string::npos)
          break;
        start = stop + 1;
      }
      // A block without an id is passed over even if it carries data. If a field is repeated
      // within a block, its last line counts.
      if (any && !event.id.empty())
        return event;
      continue;  // a comment, a retry line
    }
    const auto left = duration_cast<milliseconds>(end - steady_clock::now());
    if (left.count() <= 0)
      return std::nullopt;
    if (!read_more(left)) {
      // Complete events are handed out before this point, so the exception comes only when none is
      // left. A timeout gives an empty result instead.
      if (ended_)
        throw std::runtime_error("the server ended the stream");
      return std::nullopt;
    }
  }
}

bool StreamReader::ends_within(milliseconds limit) {
  const auto end = steady_clock::now() + limit;
  while (!ended_) {
    const auto left = duration_cast<milliseconds>(end - steady_clock::now());
    if (left.count() <= 0)
      return false;
    // The result is not needed, as the loop tests ended_. Bytes that arrive meanwhile stay in
    // pending_ for next().
    read_more(left);
  }
  return true;
}

}  // namespace serve_test
