// The service under load on loopback, the real program on the offline demo source:
//   BM_CalendarWeek: GET /v1/calendar?period=week from 50 keep-alive clients at once; requests a
//     second and the 99th percentile of the answer time as the clients see them. The clients
//     share the machine's cores with the service and read 100 KB answers, so on a small machine
//     they are the bound: the service's own CPU time per request (from /proc) and the 99th
//     percentile of its own answer times (from its /metrics histogram) say what it can do.
//   BM_StreamFanOut: 500 stream clients held open; the memory they add to the service and the
//     time until a change reaches the last of them.
// Page faults are this (client) process's; the service's memory is read from /proc.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "page_faults.hpp"
#include "serve_process.hpp"
#include "store_edits.hpp"
#include "temporary_folder.hpp"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using namespace std::chrono;
using namespace std::chrono_literals;

// One service for the whole run, its first round of fetches done.
struct Service {
  fxtest::TemporaryFolder folder{"fxdesk-serve-bench"};
  std::unique_ptr<serve_test::ServeProcess> process;
  std::string token;

  Service() {
    process = std::make_unique<serve_test::ServeProcess>(
        std::vector<std::string>{"--store", (folder.path() / "store.sqlite").string(),
                                 "--token-file", (folder.path() / "token").string(), "--rate-limit",
                                 "0", "--max-streams", "2000"},
        std::map<std::string, std::string>{
            {"FXDESK_API_KEY", ""},
            {"XDG_DATA_HOME", (folder.path() / "data").string()},
            {"XDG_CONFIG_HOME", (folder.path() / "config").string()}});
    std::ifstream file(folder.path() / "token");
    std::getline(file, token);
    std::this_thread::sleep_for(5s);  // the first round of fetches
  }
  /// The service's CPU time so far, user and system.
  [[nodiscard]] double cpu_seconds() const {
    std::ifstream stat("/proc/" + std::to_string(process->pid()) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; fields >> field; ++index) {
      if (index == 14 || index == 15)
        ticks += std::stod(field);
      if (index == 15)
        break;
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
  }
  /// The service's histogram of calendar answer times: (upper bound in seconds, answers at or
  /// under it), in the order of its buckets.
  [[nodiscard]] std::vector<std::pair<double, double>> calendar_buckets() const {
    net::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint{net::ip::make_address("127.0.0.1"), process->port()});
    http::request<http::empty_body> request{http::verb::get, "/metrics", 11};
    request.set(http::field::host, "127.0.0.1");
    request.set(http::field::authorization, "Bearer " + token);
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    std::vector<std::pair<double, double>> buckets;
    std::istringstream lines(response.body());
    const std::string prefix = "fxdesk_request_seconds_bucket{route=\"calendar\",le=\"";
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with(prefix))
        continue;
      const std::string bound =
          line.substr(prefix.size(), line.find('"', prefix.size()) - prefix.size());
      buckets.emplace_back(bound == "+Inf" ? 1e9 : std::stod(bound),
                           std::stod(line.substr(line.rfind(' ') + 1)));
    }
    return buckets;
  }
  [[nodiscard]] long rss_kib() const {
    std::ifstream status("/proc/" + std::to_string(process->pid()) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("VmRSS:"))
        return std::stol(line.substr(6));
    return 0;
  }
};

Service& service() {
  static Service running;
  return running;
}

// A client that asks the same thing again as soon as the answer is in.
class LoopClient : public std::enable_shared_from_this<LoopClient> {
 public:
  LoopClient(net::io_context& io, const http::request<http::empty_body>& request, int* left,
             std::vector<double>* latencies)
      : stream_(io), request_(request), left_(left), latencies_(latencies) {}

  void start(const tcp::endpoint& endpoint) {
    stream_.connect(endpoint);
    ask();
  }

 private:
  void ask() {
    if (*left_ <= 0) {
      beast::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
      return;
    }
    --*left_;
    started_ = steady_clock::now();
    http::async_write(
        stream_, request_, [self = shared_from_this()](beast::error_code error, std::size_t) {
          if (error)
            return;
          self->response_ = {};
          http::async_read(
              self->stream_, self->buffer_, self->response_,
              [self](beast::error_code read_error, std::size_t) {
                if (read_error || self->response_.result_int() != 200)
                  return;
                self->latencies_->push_back(
                    duration<double, std::milli>(steady_clock::now() - self->started_).count());
                self->ask();
              });
        });
  }

  beast::tcp_stream stream_;
  const http::request<http::empty_body>& request_;
  int* left_;
  std::vector<double>* latencies_;
  beast::flat_buffer buffer_;
  http::response<http::string_body> response_;
  steady_clock::time_point started_;
};

void BM_CalendarWeek(benchmark::State& state) {
  Service& running = service();
  const tcp::endpoint endpoint{net::ip::make_address("127.0.0.1"), running.process->port()};
  http::request<http::empty_body> request{http::verb::get, "/v1/calendar?period=week", 11};
  request.set(http::field::host, "127.0.0.1");
  request.set(http::field::authorization, "Bearer " + running.token);
  request.keep_alive(true);
  constexpr int clients = 50;
  const int per_round = static_cast<int>(state.range(0));
  std::vector<double> latencies;
  double seconds_total = 0;
  const double cpu_before = running.cpu_seconds();
  const auto buckets_before = running.calendar_buckets();
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    net::io_context io;
    int left = per_round;
    std::vector<double> round;
    round.reserve(static_cast<std::size_t>(per_round));
    for (int i = 0; i < clients; ++i)
      std::make_shared<LoopClient>(io, request, &left, &round)->start(endpoint);
    const auto start = steady_clock::now();
    io.run();
    seconds_total += duration<double>(steady_clock::now() - start).count();
    latencies.insert(latencies.end(), round.begin(), round.end());
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["answered"] = static_cast<double>(latencies.size());
  state.counters["requests_per_s"] = static_cast<double>(latencies.size()) / seconds_total;
  state.counters["p99_ms"] = latencies.empty() ? 0 : latencies[latencies.size() * 99 / 100];
  const auto answered = static_cast<double>(latencies.size());
  const double service_us = (running.cpu_seconds() - cpu_before) * 1e6 / answered;
  state.counters["service_cpu_us_per_request"] = service_us;
  state.counters["service_requests_per_cpu_s"] = 1e6 / service_us;
  // The bucket the service's own 99th percentile falls in, over this run's answers.
  const auto buckets_after = running.calendar_buckets();
  double service_p99_ms = 0;
  if (!buckets_after.empty()) {
    // No bucket before the first calendar request: none counted then.
    const auto counted_before = [&](std::size_t i) {
      return buckets_before.size() == buckets_after.size() ? buckets_before[i].second : 0.0;
    };
    const double total = buckets_after.back().second - counted_before(buckets_after.size() - 1);
    for (std::size_t i = 0; i < buckets_after.size(); ++i)
      if (buckets_after[i].second - counted_before(i) >= 0.99 * total) {
        service_p99_ms = buckets_after[i].first * 1000;
        break;
      }
  }
  state.counters["service_p99_ms_at_most"] = service_p99_ms;
}
BENCHMARK(BM_CalendarWeek)->Arg(20'000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StreamFanOut(benchmark::State& state) {
  Service& running = service();
  const tcp::endpoint endpoint{net::ip::make_address("127.0.0.1"), running.process->port()};
  const int clients = static_cast<int>(state.range(0));
  const std::string request =
      "GET /v1/stream HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + running.token +
      "\r\nAccept: text/event-stream\r\n\r\n";
  double added_mb = 0;
  double slowest_ms = 0;
  int round = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const long before = running.rss_kib();
    net::io_context io;
    std::vector<std::unique_ptr<tcp::socket>> sockets;
    std::vector<std::unique_ptr<net::streambuf>> buffers;
    for (int i = 0; i < clients; ++i) {
      auto socket = std::make_unique<tcp::socket>(io);
      socket->connect(endpoint);
      net::write(*socket, net::buffer(request));
      auto buffer = std::make_unique<net::streambuf>();
      net::read_until(*socket, *buffer, "retry: 2000\n\n");
      sockets.push_back(std::move(socket));
      buffers.push_back(std::move(buffer));
    }
    std::this_thread::sleep_for(300ms);
    added_mb = std::max(added_mb, static_cast<double>(running.rss_kib() - before) / 1024.0);

    int waiting = clients;
    const auto changed = steady_clock::now();
    double last_ms = 0;
    for (int i = 0; i < clients; ++i)
      net::async_read_until(
          *sockets[static_cast<std::size_t>(i)], *buffers[static_cast<std::size_t>(i)],
          "event: revised", [&](boost::system::error_code error, std::size_t) {
            if (!error)
              last_ms = duration<double, std::milli>(steady_clock::now() - changed).count();
            --waiting;
          });
    (void)serve_test::revise_a_forecast((running.folder.path() / "store.sqlite").string(), ++round);
    io.run_for(5s);
    slowest_ms = std::max(slowest_ms, last_ms);
    state.counters["not_delivered"] = waiting;
  }
  state.counters["added_mb"] = added_mb;
  state.counters["delivery_ms"] = slowest_ms;
}
BENCHMARK(BM_StreamFanOut)->Arg(500)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
