#pragma once

/// @file
/// @brief The scraping-service endpoint a new client posts to.

#include <string_view>

namespace fxcore {

/// @brief The endpoint of the scraping service: its base address followed by
/// "/api/scraper/get/". Every new client starts with it; each client may be pointed elsewhere.
inline constexpr std::string_view default_service_endpoint =
    "https://api.scraping-service.example/api/scraper/get/";

}  // namespace fxcore
