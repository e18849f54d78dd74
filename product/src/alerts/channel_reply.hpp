#pragma once

// How the channels read an HTTP answer: what counts as delivered, what is worth another try,
// and a service's own words made safe to show.

#include <span>
#include <string>
#include <string_view>

#include "fxproduct/alert_channels.hpp"
#include "http_post.hpp"

namespace fxproduct::alerts {

/// A service's text as one short printable line, with `secrets` scrubbed.
[[nodiscard]] std::string service_words(std::string_view text,
                                        std::span<const std::string> secrets);

/// The usual reading: 2xx delivered; no answer, 408, 429 and 5xx another try later (with the
/// Retry-After header's wait); any other status a failure. `detail` is what the service said,
/// already cleaned, added to the error.
[[nodiscard]] SendResult read_http_reply(std::string_view channel, const HttpReply& reply,
                                         const std::string& detail);

/// Makes sure `url` is an https address, or an http one to this machine (127.0.0.1, ::1,
/// localhost): an address with a secret in it never crosses a network unencrypted. Names `what`
/// otherwise, never quoting it.
void check_web_address(std::string_view channel, std::string_view what, const std::string& url);

/// The host of "scheme://user@host:port/path", an IPv6 address without its brackets.
[[nodiscard]] std::string host_of(std::string_view url);
/// Whether `host` is this machine: 127.0.0.1, ::1 or localhost.
[[nodiscard]] bool is_loopback_host(const std::string& host);

}  // namespace fxproduct::alerts
