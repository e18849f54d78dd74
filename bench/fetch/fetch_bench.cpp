// The fetch against a loopback stand-in of the service, plain and over TLS: what one exchange
// costs above the service's own time, and what `get_month()` costs above parsing the page.
//
// "us_above_service" is the client's time per exchange minus the time the service's handler
// took; the page is a generated 1,000-event month (about 2 MB), sent with its length.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "calendar_parser.hpp"
#include "fxdemo/loopback_server.hpp"
#include "fxdemo/pages.hpp"
#include "fxdemo/test_certificate.hpp"
#include "fxdemo/unencoded_reply.hpp"
#include "html/document.hpp"
#include "kelo/kelo.hpp"
#include "page_faults.hpp"
#include "service/exchange.hpp"

namespace {

using Clock = std::chrono::steady_clock;

const std::string& month_page() {
  static const std::string page = fxdemo::calendar_page_for_rows(1000);
  return page;
}

// A self-signed certificate for 127.0.0.1, made once per run in a temporary folder.
const fxdemo::TlsFiles& tls_files() {
  static const fxdemo::TlsFiles files =
      fxdemo::write_self_signed_certificate(std::filesystem::temp_directory_path() /
                                            ("fxdesk-fetch-bench-" + std::to_string(::getpid())));
  return files;
}

// Serves the month page to every request, adding up the handler's own time.
class PageService {
 public:
  explicit PageService(bool tls)
      : server_(
            [this](const httplib::Request&, httplib::Response& response) {
              const auto start = Clock::now();
              fxdemo::set_unencoded_body(response, month_page(), "text/html; charset=utf-8");
              handler_ns_ += std::chrono::nanoseconds(Clock::now() - start).count();
            },
            "127.0.0.1", tls ? &tls_files() : nullptr) {}

  std::string endpoint() const { return server_.endpoint(); }
  long long handler_ns() const { return handler_ns_.load(); }

 private:
  std::atomic<long long> handler_ns_{0};
  fxdemo::LoopbackServer server_;
};

void report_above(benchmark::State& state, Clock::duration client, long long handler_ns) {
  const double per_exchange_ns = (static_cast<double>(std::chrono::nanoseconds(client).count()) -
                                  static_cast<double>(handler_ns)) /
                                 static_cast<double>(state.iterations());
  state.counters["us_above_service"] = per_exchange_ns / 1000.0;
}

// One exchange per iteration, as a query makes it.
void BM_Fetch(benchmark::State& state) {
  const bool tls = state.range(0) != 0;
  const PageService service(tls);
  const std::string ca = tls ? tls_files().certificate : std::string();
  const fxcore::HeaderMap headers{{"Authorization", "Bearer key"}};
  (void)fxcore::post_to_service(service.endpoint(), headers, "page", 30, "body", ca);  // warm
  const long long handler_before = service.handler_ns();
  fxbench::PageFaultCounter faults(state);
  Clock::duration client{};
  for (auto _ : state) {
    const auto start = Clock::now();
    const fxcore::ServiceReply reply =
        fxcore::post_to_service(service.endpoint(), headers, "page", 30, "body", ca);
    client += Clock::now() - start;
    if (reply.body.size() != month_page().size())
      state.SkipWithError("short reply");
  }
  report_above(state, client, service.handler_ns() - handler_before);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * month_page().size()));
}

// The whole query over plain http; compare with BM_ParseMonth for what the fetch adds.
void BM_GetMonth(benchmark::State& state) {
  const PageService service(false);
  kelo::ForexFactory client("key");
  client.set_service_endpoint(service.endpoint());
  (void)client.get_month();
  const long long handler_before = service.handler_ns();
  fxbench::PageFaultCounter faults(state);
  Clock::duration elapsed{};
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(client.get_month());
    elapsed += Clock::now() - start;
  }
  report_above(state, elapsed, service.handler_ns() - handler_before);
}

// What `get_month()` does with the page once it has it.
void BM_ParseMonth(benchmark::State& state) {
  const kelo::ForexFactory client("key");
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const fxcore::html::Document soup{std::string_view(month_page())};
    benchmark::DoNotOptimize(
        client.save_and_return(kelo::detail::parse_calendar_document(client, soup), "Monthly"));
  }
}

BENCHMARK(BM_Fetch)->Arg(0)->Arg(1)->ArgName("tls")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
