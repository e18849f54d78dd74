#pragma once

// Where the scraping service is reached. One setting per library: a constant by default, which
// a caller may point at another service (a self-hosted one, a local stand-in for tests).

#include <string>
#include <string_view>

namespace fxcore {

/// The scraping service endpoint used unless a caller sets another.
inline constexpr std::string_view default_service_endpoint =
    "https://api.scraping-service.example/api/scraper/get/";

/// The endpoint in force.
std::string service_endpoint();

/// Points the library at another endpoint. Accepts an "https" address, or an "http" address on
/// the loopback interface (127.0.0.0/8, localhost, [::1]); the API key never travels in the
/// clear to another host. Throws std::invalid_argument otherwise, keeping the old endpoint.
void set_service_endpoint(std::string_view endpoint);

}  // namespace fxcore
