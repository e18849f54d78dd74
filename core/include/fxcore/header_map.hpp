#pragma once

/// @file
/// @brief `HeaderMap`: the request headers sent to the scraping service.

#include <map>
#include <string>

namespace fxcore {

/// @brief Request headers, name to value. The clients hold one entry: "Authorization" mapped to
/// "Bearer " followed by the API key.
using HeaderMap = std::map<std::string, std::string>;

/// @brief The one-entry header map that authorises requests with `api_key`.
inline HeaderMap bearer_headers(const std::string& api_key) {
  return HeaderMap{{"Authorization", "Bearer " + api_key}};
}

}  // namespace fxcore
