#pragma once

/// @file
/// @brief `DataSource`: where the window's queries get their pages from.

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "fxcore/messages.hpp"

namespace brellin {
class Brellin;
}
namespace fxdemo {
class DemoService;
}
namespace kelo {
class ForexFactory;
}

namespace fxdesk {

/// @brief The scraping service, or the offline demo that stands in for it.
enum class SourceKind { demo, service };

/// @brief The user's choice of source. The API key lives only here, in memory.
struct SourceSettings {
  SourceKind kind = SourceKind::demo;
  std::string api_key;          ///< Sent as the bearer token to the scraping service.
  std::string service_address;  ///< A self-hosted service's endpoint; empty for the usual one.
};

/// @brief What a query's client takes from the source, copied when the query starts so that the
/// query's thread needs nothing else.
struct ClientSettings {
  std::string api_key;
  std::string service_endpoint;
  fxcore::MessageListener message_listener;
  /// The day FX Street's "today", "this week" and the like count from: the offline demo's, or
  /// empty for the machine's own.
  std::function<std::chrono::local_days()> local_date;

  /// @brief Gives `client` the key, the endpoint and the listener.
  void apply_to(kelo::ForexFactory& client) const;
  /// @brief Gives `client` the key, the endpoint, the listener and the local date.
  void apply_to(brellin::Brellin& client) const;
};

/// @brief The wall-clock moment, in the pages' own zone, the offline demo shows its calendars at.
using DemoClock = std::function<std::chrono::local_seconds()>;

/// @brief The present moment on the pages' clock (New York time).
[[nodiscard]] std::chrono::local_seconds page_zone_now();

/// @brief The chosen source: the scraping service's address, or the offline demo service it
/// runs on 127.0.0.1 while the demo is chosen.
class DataSource {
 public:
  /// @brief Starts on the offline demo, whose calendars live on `clock`: actuals come out as
  /// release times pass and forecasts are now and then revised or events moved, so that a
  /// refresh shows changes. `page_zone_now` when not given.
  explicit DataSource(DemoClock clock = {});
  ~DataSource();
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  /// @brief Switches to `settings`. Throws std::invalid_argument, changing nothing, for a service
  /// address that is neither https nor http on the loopback interface.
  void apply(const SourceSettings& settings);
  /// @brief The settings in force.
  const SourceSettings& settings() const noexcept { return settings_; }
  /// @brief The key the queries send: the user's for the service, a placeholder for the demo.
  std::string query_key() const;
  /// @brief Where the queries are sent: the service's endpoint or the demo's.
  const std::string& service_endpoint() const noexcept { return endpoint_; }
  /// @brief Hears every message line the queries' clients print.
  void set_message_listener(fxcore::MessageListener listener) { listener_ = std::move(listener); }
  /// @brief Key, endpoint and listener for the client of a query about to start.
  ClientSettings client_settings() const;
  /// @brief One line for the status bar: "Offline demo data", "Scraping service (…)".
  QString describe() const;
  /// @brief The running demo service, or null on the scraping service.
  fxdemo::DemoService* demo_service() noexcept { return demo_.get(); }

  /// @brief The scraping-service address the libraries come with.
  static std::string usual_service_address();

 private:
  SourceSettings settings_;
  std::string endpoint_;
  fxcore::MessageListener listener_;
  DemoClock demo_clock_;
  std::unique_ptr<fxdemo::DemoService> demo_;
};

}  // namespace fxdesk
