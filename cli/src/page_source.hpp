#pragma once

/// @file
/// @brief `PageSource`: the scraping service, or the offline demo source when no key is given.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "fxproduct/source.hpp"

namespace fxcli {

/// @brief Where the clients get their pages, for the life of the object: the product layer's
/// page source, chosen as a command line chooses it.
///
/// With a key, or with a service address, the pages come from the scraping service (the
/// libraries' usual one, or `service_address`). Without either, the offline demo source runs on
/// 127.0.0.1 from the first time a client asks for the source until the object is destroyed: a
/// command that ends before it fetches (refused, or with nothing left to fetch) starts nothing.
class PageSource {
 public:
  /// @brief Throws std::invalid_argument for a service address the clients refuse (neither
  /// https nor http on the loopback interface).
  PageSource(std::optional<std::string> api_key, std::optional<std::string> service_address)
      : choice_(fxproduct::choose_source(std::move(api_key), std::move(service_address))) {
    if (choice_.kind == fxproduct::SourceKind::service)
      (void)opened();  // checks the address now, before anything runs
  }

  /// @brief Whether the offline demo source serves the pages.
  [[nodiscard]] bool is_demo() const noexcept {
    return choice_.kind == fxproduct::SourceKind::demo;
  }
  /// @brief The key the clients send: the user's, or a placeholder for the demo source.
  /// Throws std::runtime_error when the demo source cannot start.
  [[nodiscard]] const std::string& api_key() const { return opened().api_key(); }
  /// @brief The endpoint the clients post to. Throws std::runtime_error when the demo source
  /// cannot start.
  [[nodiscard]] const std::string& endpoint() const { return opened().endpoint(); }

  /// @brief Points `client` (a `kelo::ForexFactory` or a `brellin::Brellin`) at this source.
  /// Throws std::runtime_error when the demo source cannot start.
  template <class Client>
  void connect(Client& client) const {
    opened().connect(client);
  }

 private:
  // The product layer's source, made on first use (the demo service starting then), once.
  const fxproduct::PageSource& opened() const {
    std::call_once(made_, [this] { source_ = std::make_unique<fxproduct::PageSource>(choice_); });
    return *source_;
  }

  fxproduct::SourceChoice choice_;
  mutable std::once_flag made_;
  mutable std::unique_ptr<fxproduct::PageSource> source_;
};

}  // namespace fxcli
