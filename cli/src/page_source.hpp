#pragma once

/// @file
/// @brief `PageSource`: the scraping service, or the offline demo source when no key is given.

#include <memory>
#include <optional>
#include <string>

namespace fxdemo {
class DemoService;
}

namespace fxcli {

/// @brief Where the clients get their pages, for the life of the object.
///
/// With a key, or with a service address, the pages come from the scraping service (the
/// libraries' usual one, or `service_address`). Without either, the offline demo source runs on
/// 127.0.0.1 until the object is destroyed.
class PageSource {
 public:
  /// @brief Throws std::invalid_argument for a service address the clients refuse (neither
  /// https nor http on the loopback interface), and std::runtime_error when the demo source
  /// cannot start.
  PageSource(std::optional<std::string> api_key, std::optional<std::string> service_address);
  ~PageSource();
  PageSource(const PageSource&) = delete;
  PageSource& operator=(const PageSource&) = delete;

  /// @brief Whether the offline demo source serves the pages.
  [[nodiscard]] bool is_demo() const noexcept { return demo_ != nullptr; }
  /// @brief The key the clients send: the user's, or a placeholder for the demo source.
  [[nodiscard]] const std::string& api_key() const noexcept { return api_key_; }
  /// @brief The endpoint the clients post to; nothing for the libraries' usual service.
  [[nodiscard]] const std::optional<std::string>& endpoint() const noexcept { return endpoint_; }

  /// @brief Points `client` (a `kelo::ForexFactory` or a `brellin::Brellin`) at this source.
  template <class Client>
  void connect(Client& client) const {
    if (endpoint_)
      client.set_service_endpoint(*endpoint_);
  }

 private:
  std::string api_key_;
  std::optional<std::string> endpoint_;
  std::unique_ptr<fxdemo::DemoService> demo_;
};

}  // namespace fxcli
