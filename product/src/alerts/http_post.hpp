#pragma once

// One HTTP POST through libcurl for the alert channels, and the scrubbing of secrets out of any
// text that may be shown.

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fxproduct::alerts {

struct HttpReply {
  /// 0 when no answer came (the transport failed; `error` says why).
  long status = 0;
  std::string body;
  /// The Retry-After header's delay in seconds, where one came.
  std::optional<std::chrono::seconds> retry_after;
  /// The transport's error text, secrets already scrubbed; empty on an answer.
  std::string error;
  bool timed_out = false;
};

/// POSTs `body` to `url` with the header lines `headers` ("Name: value"), waiting at most
/// `timeout` in all. Never throws for a transport failure; `secrets` are scrubbed from the
/// error text.
[[nodiscard]] HttpReply http_post(const std::string& url, std::string_view body,
                                  const std::vector<std::string>& headers,
                                  std::chrono::milliseconds timeout,
                                  std::span<const std::string> secrets);

/// `text` with every non-empty `secrets` entry replaced by "***".
[[nodiscard]] std::string scrub(std::string text, std::span<const std::string> secrets);

/// Makes sure the HTTP client is set up; safe to call from any thread, any number of times.
void initialise_http_client();

}  // namespace fxproduct::alerts
