#pragma once

/// @file
/// @brief `Metrics`: the service's counters in the Prometheus text format: requests by route and
/// status, request latencies, stream clients, and the fetches of the keeper.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace fxserve {

/// @brief What the keeper reports about its fetches (read under its lock).
struct FetchCounts {
  std::uint64_t fetches = 0;
  std::uint64_t failures = 0;
  std::uint64_t credits = 0;  ///< pages asked of the scraping service (none on the demo source)
};

/// @brief Request counters and latencies, kept on the server's thread.
class Metrics {
 public:
  /// @brief One request answered: its route ("calendar", "stream", ...; "other" for an unknown
  /// path), its status and how long it took.
  void record(const std::string& route, int status, std::chrono::nanoseconds took);

  /// @brief The Prometheus text: these counters plus `stream_clients`, the keeper's counts per
  /// source and the store's size.
  [[nodiscard]] std::string text(std::size_t stream_clients,
                                 const std::map<std::string, FetchCounts>& fetches,
                                 std::uintmax_t store_bytes) const;

 private:
  static constexpr std::array<double, 11> bounds{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                 0.05,   0.1,   0.25,   0.5,   1.0};
  struct Latency {
    std::array<std::uint64_t, bounds.size()> buckets{};
    std::uint64_t count = 0;
    double sum = 0;
  };
  std::map<std::pair<std::string, int>, std::uint64_t> requests_;
  std::map<std::string, Latency> latencies_;
};

}  // namespace fxserve
