/*
 * Counts answered requests and their latencies and writes them out as Prometheus text. `record`
 * adds to two maps, one keyed by route and status, the other by route alone; `text` walks both in
 * key order and adds the stream, fetch and store figures its caller passes in. Neither takes a
 * lock, so both belong on the same thread.
 */
#include "metrics.hpp"

#include <cstdio>

namespace fxserve {
namespace {

// Nine significant digits without trailing zeros: 0.0005 stays "0.0005" and 1.0 becomes "1". The
// longest result, with sign and exponent, fits the buffer easily.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

void Metrics::record(const std::string& route, int status, std::chrono::nanoseconds took) {
  ++requests_[{route, status}];
  Latency& latency = latencies_[route];
  const double seconds = std::chrono::duration<double>(took).count();
  // Buckets are cumulative, as the format requires: a request of 0.003 s raises the eight buckets
  // from 0.005 up to 1.0. One slower than a second raises none and shows only in the count and the
  // sum.
  for (std::size_t i = 0; i < bounds.size(); ++i)
    if (seconds <= bounds[i])
      ++latency.buckets[i];
  ++latency.count;
  latency.sum += seconds;
}

std::string Metrics::text(std::size_t stream_clients,
                          const std::map<std::string, FetchCounts>& fetches,
                          std::uintmax_t store_bytes) const {
  std::string out;
  out += "# HELP fxdesk_requests_total Requests answered, by route and status.\n";
  out += "# TYPE fxdesk_requests_total counter\n";
  // Labels are written unescaped, so a route must not hold quotes, backslashes or line breaks.
  for (const auto& [key, count] : requests_)
    out += "fxdesk_requests_total{route=\"" + key.first + "\",status=\"" +
           std::to_string(key.second) + "\"} " + std::to_string(count) + "\n";
  out += "# HELP fxdesk_request_seconds Time from a request read to its answer written out.\n";
  out += "# TYPE fxdesk_request_seconds histogram\n";
  for (const auto& [route, latency] : latencies_) {
    const std::string label = "route=\"" + route + "\"";
    for (std::size_t i = 0; i < bounds.size(); ++i)
      out += "fxdesk_request_seconds_bucket{" + label + ",le=\"" + number(bounds[i]) + "\"} " +
             std::to_string(latency.buckets[i]) + "\n";
    // Every request falls under +Inf, so this bucket must equal the count below.
    out += "fxdesk_request_seconds_bucket{" + label + ",le=\"+Inf\"} " +
           std::to_string(latency.count) + "\n";
    out += "fxdesk_request_seconds_sum{" + label + "} " + number(latency.sum) + "\n";
    out += "fxdesk_request_seconds_count{" + label + "} " + std::to_string(latency.count) + "\n";
  }
  out += "# HELP fxdesk_stream_clients Stream clients connected.\n";
  out += "# TYPE fxdesk_stream_clients gauge\n";
  out += "fxdesk_stream_clients " + std::to_string(stream_clients) + "\n";
  out += "# HELP fxdesk_fetches_total Queries made of a source's pages.\n";
  out += "# TYPE fxdesk_fetches_total counter\n";
  for (const auto& [source, counts] : fetches)
    out +=
        "fxdesk_fetches_total{source=\"" + source + "\"} " + std::to_string(counts.fetches) + "\n";
  out += "# HELP fxdesk_fetch_failures_total Queries that failed.\n";
  out += "# TYPE fxdesk_fetch_failures_total counter\n";
  for (const auto& [source, counts] : fetches)
    out += "fxdesk_fetch_failures_total{source=\"" + source + "\"} " +
           std::to_string(counts.failures) + "\n";
  out += "# HELP fxdesk_api_credits_used_total Pages asked of the scraping service.\n";
  out += "# TYPE fxdesk_api_credits_used_total counter\n";
  // Credits are summed over the sources into a single figure without a label.
  std::uint64_t credits = 0;
  for (const auto& entry : fetches)
    credits += entry.second.credits;
  out += "fxdesk_api_credits_used_total " + std::to_string(credits) + "\n";
  out += "# HELP fxdesk_store_bytes Size of the event store file.\n";
  out += "# TYPE fxdesk_store_bytes gauge\n";
  out += "fxdesk_store_bytes " + std::to_string(store_bytes) + "\n";
  return out;
}

}  // namespace fxserve
