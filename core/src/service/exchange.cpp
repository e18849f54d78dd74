#include "service/exchange.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "console.hpp"
#include "service/charset.hpp"
#include "service/endpoint.hpp"

namespace fxcore {
namespace {

// The HTTP client's receive buffer: a month page (about 2 MB) arrives in a few reads and
// callbacks instead of one per 16 KB.
constexpr long receive_buffer_bytes = 512L << 10;
// A reply larger than this is refused rather than held in memory.
constexpr std::size_t max_reply_bytes = std::size_t{256} << 20;
// The HTTP client keeps its time-outs in milliseconds in an int.
constexpr std::int64_t max_timeout_seconds = 2'147'483;

void initialise_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      throw ExchangeError("the HTTP client could not be initialised");
    }
  });
}

struct EasyDeleter {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// The handle of this thread, kept from one request to the next: its connections (and TLS
// sessions) to the service are reused by the next request to the same service.
CURL* thread_handle() {
  initialise_curl_once();
  thread_local EasyHandle handle;
  if (!handle) {
    handle.reset(curl_easy_init());
    if (!handle)
      throw ExchangeError("the HTTP client could not create a request");
  }
  return handle.get();
}

// Puts every option back to its default when a request ends, keeping the connections.
struct ResetOnExit {
  explicit ResetOnExit(CURL* curl) : handle(curl) {}
  CURL* handle;
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;
  ~ResetOnExit() { curl_easy_reset(handle); }
};

struct ReplySink {
  CURL* handle = nullptr;
  std::string body;
  bool sized = false;
  bool too_large = false;
};

// Bounds each wait for data once the connection stands (the connection itself is bounded by
// CURLOPT_CONNECTTIMEOUT): the transfer fails when no byte has moved for `limit`. Header bytes
// and body bytes count alike.
struct IdleWatch {
  using Clock = std::chrono::steady_clock;
  CURL* handle = nullptr;
  Clock::duration limit{};
  Clock::time_point last_activity = Clock::now();
  curl_off_t last_bytes = 0;
  curl_off_t header_bytes = 0;
  bool timed_out = false;
};

std::size_t count_header_bytes(char*, std::size_t size, std::size_t count, void* user) {
  static_cast<IdleWatch*>(user)->header_bytes += static_cast<curl_off_t>(size * count);
  return size * count;
}

int watch_idle_time(void* user, curl_off_t download_total, curl_off_t downloaded,
                    curl_off_t upload_total, curl_off_t uploaded) {
  (void)download_total;
  (void)upload_total;
  auto& watch = *static_cast<IdleWatch*>(user);
  const auto now = IdleWatch::Clock::now();
  curl_off_t connect_time = 0;
  curl_easy_getinfo(watch.handle, CURLINFO_CONNECT_TIME_T, &connect_time);
  const curl_off_t bytes = downloaded + uploaded + watch.header_bytes;
  // A reused connection stands from the start; its request going out shows it.
  const bool connected = connect_time != 0 || uploaded > 0;
  if (!connected || bytes != watch.last_bytes) {
    watch.last_activity = now;
    watch.last_bytes = bytes;
    return 0;
  }
  if (now - watch.last_activity >= watch.limit) {
    watch.timed_out = true;
    return 1;  // aborts the transfer
  }
  return 0;
}

// Room for `needed` bytes in `body`, never more than the cap: the buffer doubles, so that the
// old and the new one together hold about the cap at most when the last growth happens.
void make_room(std::string& body, std::size_t needed) {
  if (needed <= body.capacity())
    return;
  constexpr std::size_t first_capacity = std::size_t{64} << 10;
  body.reserve(std::min(std::max({needed, body.capacity() * 2, first_capacity}), max_reply_bytes));
}

std::size_t append_reply_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<ReplySink*>(user);
  const std::size_t length = size * count;
  if (!sink.sized) {
    sink.sized = true;
    curl_off_t announced = -1;
    curl_easy_getinfo(sink.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (announced > static_cast<curl_off_t>(max_reply_bytes)) {
      sink.too_large = true;
      return 0;  // refused before holding any of it
    }
    if (announced > 0)
      sink.body.reserve(static_cast<std::size_t>(announced));
  }
  if (sink.body.size() + length > max_reply_bytes) {
    sink.too_large = true;
    return 0;  // makes the transfer fail
  }
  make_room(sink.body, sink.body.size() + length);
  sink.body.append(data, length);
  return length;
}

// No control character at all (C0, DEL): besides CR and LF, which would split the request, a
// tab, an escape or a stray 0x01 in a key is a pasting mistake the service must not receive.
bool is_header_safe(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

bool equals_ignoring_case(std::string_view left, std::string_view right) {
  if (left.size() != right.size())
    return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(left[i]) != lower(right[i]))
      return false;
  }
  return true;
}

HeaderList build_header_list(const HeaderMap& headers) {
  HeaderList list;
  bool has_content_type = false;
  auto add = [&list](const std::string& line) {
    curl_slist* extended = curl_slist_append(list.get(), line.c_str());
    if (extended == nullptr)
      throw ExchangeError("out of memory building the request headers");
    (void)list.release();
    list.reset(extended);
  };
  for (const auto& [name, value] : headers) {
    // Header values are secrets (the bearer key): name the header, never quote its value.
    if (name.empty() || !is_header_safe(name) || name.find(':') != std::string::npos) {
      throw ExchangeError("invalid request header name");
    }
    if (!is_header_safe(value)) {
      throw ExchangeError("invalid character in the value of request header \"" + name + "\"");
    }
    has_content_type = has_content_type || equals_ignoring_case(name, "Content-Type");
    // "Name;" is curl's way of sending a header with an empty value.
    std::string line = name;
    if (value.empty())
      line += ';';
    else
      line.append(": ").append(value);
    add(line);
  }
  if (!has_content_type)
    add("Content-Type: application/json");
  add("Expect:");  // no 100-continue round trip for larger bodies
  return list;
}

template <typename Option, typename Argument>
void set_option(CURL* handle, Option option, Argument argument) {
  if (curl_easy_setopt(handle, option, argument) != CURLE_OK) {
    throw ExchangeError("the HTTP client rejected an option");
  }
}

}  // namespace

std::string service_request_body(std::string_view page_url, std::int64_t timeout_seconds,
                                 std::string_view tag) {
  nlohmann::ordered_json body;
  body["url"] = std::string(page_url);
  body["timeout"] = timeout_seconds;
  body["tag"] = std::string(tag);
  body["use_persistent"] = true;
  return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

ServiceReply post_to_service(std::string_view endpoint, const HeaderMap& headers,
                             std::string_view page_url, std::int64_t timeout_seconds,
                             std::string_view tag, const std::string& trusted_certificates) {
  if (timeout_seconds <= 0 || timeout_seconds > max_timeout_seconds) {
    throw ExchangeError("the time-out must be between 1 and " +
                        std::to_string(max_timeout_seconds) + " seconds");
  }
  const EndpointRoute route = route_of(endpoint);
  CURL* curl = thread_handle();
  const ResetOnExit reset(curl);  // no option outlives the buffers it points to

  const std::string url(endpoint);
  const std::string body = service_request_body(page_url, timeout_seconds, tag);
  const HeaderList header_list = build_header_list(headers);
  const auto timeout = static_cast<long>(timeout_seconds);
  char error_text[CURL_ERROR_SIZE] = {};
  ReplySink sink;
  sink.handle = curl;
  HeaderList connect_to;
  if (!route.loopback_address.empty()) {
    // Plain http goes to the loopback address itself, whatever host curl reads in the address.
    connect_to.reset(curl_slist_append(nullptr, ("::" + route.loopback_address + ":").c_str()));
    if (!connect_to)
      throw ExchangeError("out of memory building the request");
  }

  set_option(curl, CURLOPT_ERRORBUFFER, error_text);
  set_option(curl, CURLOPT_URL, url.c_str());
  set_option(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  set_option(curl, CURLOPT_PROXY, "");  // no proxy from the environment
  set_option(curl, CURLOPT_CONNECT_TO, connect_to.get());
  set_option(curl, CURLOPT_NOSIGNAL, 1L);
  set_option(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  set_option(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!trusted_certificates.empty())
    set_option(curl, CURLOPT_CAINFO, trusted_certificates.c_str());
  set_option(curl, CURLOPT_FOLLOWLOCATION, 0L);
  set_option(curl, CURLOPT_ACCEPT_ENCODING, "");
  set_option(curl, CURLOPT_HTTPHEADER, header_list.get());
  set_option(curl, CURLOPT_POST, 1L);
  set_option(curl, CURLOPT_POSTFIELDS, body.c_str());
  set_option(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  // The time-out bounds the wait for the connection and, separately, every wait for reply
  // data: a reply that stalls for that long fails, however long the whole transfer takes.
  IdleWatch idle_watch{curl, std::chrono::seconds(timeout)};
  set_option(curl, CURLOPT_CONNECTTIMEOUT, timeout);
  set_option(curl, CURLOPT_NOPROGRESS, 0L);
  set_option(curl, CURLOPT_XFERINFOFUNCTION, watch_idle_time);
  set_option(curl, CURLOPT_XFERINFODATA, &idle_watch);
  set_option(curl, CURLOPT_HEADERFUNCTION, count_header_bytes);
  set_option(curl, CURLOPT_HEADERDATA, &idle_watch);
  set_option(curl, CURLOPT_BUFFERSIZE, receive_buffer_bytes);
  set_option(curl, CURLOPT_WRITEFUNCTION, append_reply_data);
  set_option(curl, CURLOPT_WRITEDATA, &sink);

  const CURLcode result = curl_easy_perform(curl);
  if (result != CURLE_OK) {
    if (sink.too_large)
      throw ExchangeError("the reply is larger than 256 MiB");
    if (idle_watch.timed_out) {
      throw ExchangeError("Read timed out after " + std::to_string(timeout) +
                          " s without reply data");
    }
    throw ExchangeError(error_text[0] != '\0' ? error_text : curl_easy_strerror(result));
  }

  ServiceReply reply;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  const char* content_type = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &content_type);
  reply.body = to_utf8(std::move(sink.body), charset_of(content_type ? content_type : ""));
  return reply;
}

std::string fetch_page_text(std::string_view endpoint, const HeaderMap& headers,
                            std::string_view page_url, std::int64_t timeout_seconds,
                            std::string_view tag) {
  try {
    ServiceReply reply = post_to_service(endpoint, headers, page_url, timeout_seconds, tag);
    if (reply.status == 200)
      return std::move(reply.body);
    print_line("Error fetching HTML content: " + std::to_string(reply.status));
  } catch (const std::exception& error) {
    print_line(std::string("An error occurred: ") + error.what());
  }
  return {};
}

}  // namespace fxcore
