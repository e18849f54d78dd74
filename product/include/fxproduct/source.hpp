#pragma once

/// @file
/// @brief Where the clients get their pages: the scraping service, or the offline demo source
/// that stands in for it on 127.0.0.1.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fxdemo/demo_service.hpp"

namespace fxproduct {

/// @brief The scraping service, or the offline demo that stands in for it.
enum class SourceKind { demo, service };

/// @brief The user's choice of source. The API key lives only here, in memory.
struct SourceChoice {
  SourceKind kind = SourceKind::demo;
  std::string api_key;          ///< Sent as the bearer token to the scraping service.
  std::string service_address;  ///< A self-hosted service's endpoint; empty for the usual one.
};

/// @brief The scraping-service address the libraries come with.
[[nodiscard]] std::string usual_service_address();

/// @brief Throws std::invalid_argument when the clients would refuse `address`: neither https
/// with a host nor http on the loopback interface, user information, white space or control
/// characters. The same check the clients make, asked without making a client.
void check_service_address(std::string_view address);

/// @brief The address of a Forex Factory news story, as the clients are to ask for it: given
/// whole (https, the site's host, a path under "/news/") or as a path ("/news/1234-rates");
/// the site's host written without "www." is accepted too. Anything else (another scheme,
/// host, port or user information, a path out of the news, white space or control characters)
/// is refused, so that no other address goes to the paid scraping service with the key.
/// @throws std::invalid_argument naming a short, cleaned part of `given`
[[nodiscard]] std::string news_item_address(std::string_view given);

/// @brief The source a command line chooses: the service when a key or an address is given,
/// the offline demo otherwise.
[[nodiscard]] SourceChoice choose_source(std::optional<std::string> api_key,
                                         std::optional<std::string> service_address);

/// @brief The chosen source, for the life of the object: the service's endpoint, or the demo
/// service it runs on 127.0.0.1 while the demo is chosen.
class PageSource {
 public:
  /// @brief Throws std::invalid_argument, before anything is started, for a service address the
  /// clients refuse, and std::runtime_error when the demo source cannot start. `demo_options`
  /// shape the demo's pages (its clock, say).
  explicit PageSource(SourceChoice choice, fxdemo::DemoServiceOptions demo_options = {});
  ~PageSource();
  PageSource(const PageSource&) = delete;
  PageSource& operator=(const PageSource&) = delete;

  /// @brief The choice in force.
  [[nodiscard]] const SourceChoice& choice() const noexcept { return choice_; }
  /// @brief Whether the offline demo source serves the pages.
  [[nodiscard]] bool is_demo() const noexcept { return demo_ != nullptr; }
  /// @brief The key the clients send: the user's, or a placeholder for the demo source.
  [[nodiscard]] const std::string& api_key() const noexcept { return api_key_; }
  /// @brief The endpoint the clients post to.
  [[nodiscard]] const std::string& endpoint() const noexcept { return endpoint_; }
  /// @brief The running demo service, or null on the scraping service.
  [[nodiscard]] fxdemo::DemoService* demo_service() const noexcept { return demo_.get(); }

  /// @brief Gives `client` (a `kelo::ForexFactory` or a `brellin::Brellin`) the key and the
  /// endpoint of this source.
  template <class Client>
  void connect(Client& client) const {
    client.set_api_key(api_key_);
    client.set_service_endpoint(endpoint_);
  }

 private:
  SourceChoice choice_;
  std::string api_key_;
  std::string endpoint_;
  std::unique_ptr<fxdemo::DemoService> demo_;
};

}  // namespace fxproduct
