#pragma once

/// @file
/// @brief `DataSource`: where the window's queries get their pages from.

#include <QString>

#include <memory>
#include <string>

namespace fxdemo {
class DemoService;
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

/// @brief Points both client libraries at the chosen source, running the offline demo service
/// on 127.0.0.1 while it is chosen.
///
/// The libraries keep one service address each for the whole process; this object sets them,
/// and puts their own addresses back when it is destroyed.
class DataSource {
 public:
  /// @brief Starts on the offline demo.
  DataSource();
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
  /// @brief One line for the status bar: "Offline demo data", "Scraping service (…)".
  QString describe() const;
  /// @brief The running demo service, or null on the scraping service.
  fxdemo::DemoService* demo_service() noexcept { return demo_.get(); }

  /// @brief The scraping-service address the libraries come with.
  static std::string usual_service_address();

 private:
  SourceSettings settings_;
  std::unique_ptr<fxdemo::DemoService> demo_;
};

}  // namespace fxdesk
