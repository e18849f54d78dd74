#pragma once

// Which scraping-service addresses a client accepts, and where a request to one connects. The API
// key travels in the clear over plain http, so plain http is for a host that is a loopback
// address as written: the connection then goes to exactly that address, and no resolver is asked.

#include <string>
#include <string_view>

#include "fxcore/service_endpoint.hpp"

namespace fxcore {

/// Where a request to an accepted endpoint goes.
struct EndpointRoute {
  /// For plain http: the loopback address to connect to ("127.0.0.1", "[::1]"), whatever host
  /// the HTTP client reads in the address. Empty for https, which connects by name as usual.
  std::string loopback_address;
};

/// Accepts an "https" address with a host, or an "http" address whose host is a loopback address
/// in canonical form: 127.a.b.c with each part 0-255 in plain decimal, [::1], or localhost (taken
/// as 127.0.0.1). No user information, no white space or control characters, a port of digits
/// only. Throws std::invalid_argument otherwise.
EndpointRoute route_of(std::string_view endpoint);

/// Throws std::invalid_argument, as `route_of` does, for an endpoint a client refuses.
inline void check_service_endpoint(std::string_view endpoint) {
  (void)route_of(endpoint);
}

/// The host of a plain-http endpoint if it is a canonical loopback host ("127.0.0.1", "[::1]",
/// "localhost" in any case), else empty. Exposed for the differential fuzz target.
std::string_view canonical_loopback_host(std::string_view host);

}  // namespace fxcore
