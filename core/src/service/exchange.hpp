#pragma once

// The exchange with the scraping service, shared by both clients.
//
// One POST per call to the service endpoint: the caller's headers plus the JSON content type, and
// a JSON body {"url", "timeout", "tag", "use_persistent": true} with its members in that order.
// No retry and no cache; each thread keeps its connection to the service for its next request.
// TLS certificates are always verified.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fxcore/header_map.hpp"

namespace fxcore {

/// The exchange failed before a status arrived (no connection, time-out, TLS failure, malformed
/// address, unreadable reply). The message is the HTTP client's own description and never holds
/// a header value.
class ExchangeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A reply of the service: its status and its body converted to UTF-8.
struct ServiceReply {
  long status = 0;
  std::string body;
};

/// The request body for fetching `page_url`: members "url", "timeout", "tag", "use_persistent"
/// in this order, as compact JSON.
std::string service_request_body(std::string_view page_url, std::int64_t timeout_seconds,
                                 std::string_view tag);

/// POSTs a request for `page_url` to `endpoint` and returns the reply, whatever its status.
///
/// `timeout_seconds` bounds the wait for the connection and, separately, each wait for reply
/// data. The body is converted from the charset the reply declares to UTF-8; a reply without a
/// charset is taken as UTF-8. Throws `ExchangeError` on any failure of the exchange.
/// `trusted_certificates`, a PEM file, replaces the system's certificate authorities (for TLS
/// stand-ins on the loopback in tests and benchmarks); empty for the system's.
ServiceReply post_to_service(std::string_view endpoint, const HeaderMap& headers,
                             std::string_view page_url, std::int64_t timeout_seconds,
                             std::string_view tag, const std::string& trusted_certificates = {});

/// The page fetch both clients report in the same way: the body of a 200 reply; otherwise prints
/// "Error fetching HTML content: <status>" or "An error occurred: <description>" and returns
/// the empty text. Never throws an exchange failure.
std::string fetch_page_text(std::string_view endpoint, const HeaderMap& headers,
                            std::string_view page_url, std::int64_t timeout_seconds,
                            std::string_view tag);

}  // namespace fxcore
