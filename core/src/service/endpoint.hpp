#pragma once

// Which scraping-service addresses a client accepts: the API key travels in the clear over plain
// http, so plain http is for the loopback interface only.

#include <string_view>

#include "fxcore/service_endpoint.hpp"

namespace fxcore {

/// Accepts an "https" address, or an "http" address on the loopback interface (127.0.0.0/8,
/// localhost, [::1]). Throws std::invalid_argument otherwise.
void check_service_endpoint(std::string_view endpoint);

}  // namespace fxcore
