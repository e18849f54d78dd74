#pragma once

// A small HTTP client for the tests, on Boost.Beast: one request per connection, and a
// Server-Sent Events reader, each with a time limit.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace serve_test {

struct Answer {
  int status = 0;
  std::map<std::string, std::string> headers;  ///< names in lower case
  std::string body;
};

/// GET `target` from 127.0.0.1:`port` with `headers`; throws on a network failure or timeout.
Answer get(unsigned short port, const std::string& target,
           const std::map<std::string, std::string>& headers = {});
/// `headers` with "Authorization: Bearer <token>".
std::map<std::string, std::string> bearer(const std::string& token);

/// Sends `request` as it is and reads one answer; throws on a network failure or timeout.
Answer exchange(unsigned short port, const std::string& request);

/// One event of a stream.
struct StreamEvent {
  std::string id;
  std::string event;
  std::string data;
};

/// A stream opened with GET `target`, read event by event.
class StreamReader {
 public:
  StreamReader(unsigned short port, const std::string& target,
               const std::map<std::string, std::string>& headers);
  /// The status and headers of the answer.
  [[nodiscard]] const Answer& opening() const noexcept { return opening_; }
  /// The next event (heartbeat comments skipped), or nothing when none came within `limit`.
  /// Throws std::runtime_error when the server ended the stream.
  std::optional<StreamEvent> next(std::chrono::milliseconds limit);
  /// Whether the server ends the stream within `limit` (events before the end are dropped).
  bool ends_within(std::chrono::milliseconds limit);

 private:
  bool read_more(std::chrono::milliseconds limit);

  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_;
  Answer opening_;
  std::string pending_;
  bool ended_ = false;
};

}  // namespace serve_test
