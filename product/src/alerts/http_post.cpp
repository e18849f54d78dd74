/*
 * Carries out one POST with libcurl and hands back the status, body and retry delay, or a scrubbed
 * error text. Each call has its own handle, header list and sink, which two callbacks fill while
 * the transfer runs; the reply is filled from the sink only after success. The one thing calls
 * share is libcurl's global setup, done once before the first handle is made.
 */
#include "http_post.hpp"

#include <curl/curl.h>

#include <charconv>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace fxproduct::alerts {
namespace {

// A service's answer to an alert is small; more than this is cut off.
constexpr std::size_t largest_reply = std::size_t{1} << 20;

struct EasyDeleter {
  void operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
};

// Shared by both callbacks of one request, through the user pointer libcurl passes back.
struct Sink {
  std::string body;
  std::optional<std::chrono::seconds> retry_after;
};

// Reports the full length even when it stores less, because libcurl aborts a transfer whose
// callback returns a different count. With 1,048,000 bytes held and 16,384 arriving, 576 are kept.
// The inner min keeps the unsigned subtraction from going below zero.
std::size_t keep_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  const std::size_t length = size * count;
  sink.body.append(data,
                   std::min(length, largest_reply - std::min(largest_reply, sink.body.size())));
  return length;
}

// Reads "Retry-After: <seconds>"; the date form is taken as no answer.
std::size_t read_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  // libcurl hands over one header line at a time without a terminating null, so the length has to
  // come from the two counts.
  const std::string_view line(data, size * count);
  constexpr std::string_view name = "retry-after:";
  if (line.size() > name.size()) {
    bool same = true;
    // Header names are case-insensitive, so the line's letters are lowered before they are
    // compared with the lower-case name.
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      char c = line[i];
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
      same = c == name[i];
    }
    if (same) {
      std::string_view value = line.substr(name.size());
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
      long long seconds = 0;
      const auto read = std::from_chars(value.data(), value.data() + value.size(), seconds);
      // Parsing stops at the first non-digit, so "120\r\n" reads as 120. A date fails to parse,
      // and a negative wait or one of a day or more is ignored too.
      if (read.ec == std::errc{} && seconds >= 0 && seconds < 86'400)
        sink.retry_after = std::chrono::seconds{seconds};
    }
  }
  return size * count;
}

}  // namespace

void initialise_http_client() {
  static std::once_flag once;
  // If the setup throws, call_once leaves the flag unset and the next caller tries again.
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      throw std::runtime_error("the HTTP client could not be initialised");
  });
}

std::string scrub(std::string text, std::span<const std::string> secrets) {
  for (const std::string& secret : secrets) {
    if (secret.empty())
      continue;
    // The search goes on behind the three stars just written; starting at the same place would
    // never end for a secret such as "*".
    for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
      text.replace(at, secret.size(), "***");
  }
  return text;
}

HttpReply http_post(const std::string& url, std::string_view body,
                    const std::vector<std::string>& headers, std::chrono::milliseconds timeout,
                    std::span<const std::string> secrets) {
  initialise_http_client();
  HttpReply reply;
  const std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
  if (!curl) {
    reply.error = "the HTTP client could not create a request";
    return reply;
  }
  std::unique_ptr<curl_slist, ListDeleter> list;
  for (const std::string& header : headers) {
    // A failed append leaves the old list owned by the smart pointer; the release before the reset
    // keeps the extended list from being freed.
    curl_slist* longer = curl_slist_append(list.get(), header.c_str());
    if (longer == nullptr) {
      reply.error = "out of memory building the request";
      return reply;
    }
    (void)list.release();
    list.reset(longer);
  }
  Sink sink;
  char error_text[CURL_ERROR_SIZE] = {};
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_POST, 1L);
  // libcurl does not copy the body, so it must stay alive through the transfer. The explicit size
  // is needed because a string_view need not end in a null and the body may hold one.
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, list.get());
  // This bounds the whole transfer. libcurl reads 0 as no limit, so the timeout has to be
  // positive.
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed, so the alert goes to no address but the configured one; the 3xx
  // status is returned as it is.
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, keep_body);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, read_header);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &sink);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_text);
  const CURLcode result = curl_easy_perform(handle);
  // The status stays 0 here, which is how readers of the reply recognise that no answer came; a
  // partly received body is dropped.
  if (result != CURLE_OK) {
    reply.timed_out = result == CURLE_OPERATION_TIMEDOUT;
    reply.error = scrub(error_text[0] != '\0' ? error_text : curl_easy_strerror(result), secrets);
    return reply;
  }
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
  reply.body = std::move(sink.body);
  reply.retry_after = sink.retry_after;
  return reply;
}

}  // namespace fxproduct::alerts
