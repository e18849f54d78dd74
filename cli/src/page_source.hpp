#pragma once

/// @file
/// @brief `PageSource`: the scraping service, or the offline demo source when no key is given.

#include <optional>
#include <string>

#include "fxproduct/source.hpp"

namespace fxcli {

/// @brief Where the clients get their pages, for the life of the object: the product layer's
/// page source, chosen as a command line chooses it.
///
/// With a key, or with a service address, the pages come from the scraping service (the
/// libraries' usual one, or `service_address`). Without either, the offline demo source runs on
/// 127.0.0.1 until the object is destroyed.
class PageSource {
 public:
  /// @brief Throws std::invalid_argument for a service address the clients refuse (neither
  /// https nor http on the loopback interface), and std::runtime_error when the demo source
  /// cannot start.
  PageSource(std::optional<std::string> api_key, std::optional<std::string> service_address)
      : source_(fxproduct::choose_source(std::move(api_key), std::move(service_address))) {}

  /// @brief Whether the offline demo source serves the pages.
  [[nodiscard]] bool is_demo() const noexcept { return source_.is_demo(); }
  /// @brief The key the clients send: the user's, or a placeholder for the demo source.
  [[nodiscard]] const std::string& api_key() const noexcept { return source_.api_key(); }
  /// @brief The endpoint the clients post to.
  [[nodiscard]] const std::string& endpoint() const noexcept { return source_.endpoint(); }

  /// @brief Points `client` (a `kelo::ForexFactory` or a `brellin::Brellin`) at this source.
  template <class Client>
  void connect(Client& client) const {
    source_.connect(client);
  }

 private:
  fxproduct::PageSource source_;
};

}  // namespace fxcli
