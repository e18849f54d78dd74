// fxdesk-serve: the calendar service. See README.md, "The calendar service".

#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "access_token.hpp"
#include "api.hpp"
#include "api_key.hpp"
#include "bridge_files.hpp"
#include "fxdemo/history.hpp"
#include "fxproduct/alert_sender.hpp"
#include "fxproduct/alert_setup.hpp"
#include "fxproduct/config.hpp"
#include "fxproduct/locations.hpp"
#include "fxstore/event_store.hpp"
#include "http_server.hpp"
#include "keeper.hpp"
#include "kelo/calendar_events.hpp"
#include "serve_options.hpp"
#include "time_zones.hpp"

namespace {

namespace fs = std::filesystem;
namespace net = boost::asio;

// Exit status for refused options, settings, key files and alerts files; main ends with 1 for
// other exceptions.
constexpr int usage_failure = 2;

// A new demo store gets the demo's two years of past releases, so that history answers offline.
void fill_new_demo_store(const fs::path& file) {
  fxstore::EventStore store(file);
  const auto today = kelo::local_today();
  const auto now =
      std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
  for (const auto source : {fxcore::EventSource::forex_factory, fxcore::EventSource::fx_street})
    store.import_releases(fxdemo::two_years_of_releases(source, today), now);
}

// Writes the bridge files now and every `every` after.
void keep_bridge_files(net::steady_timer& timer, fxserve::Api& api, const fs::path& folder,
                       std::chrono::seconds every) {
  // A failed round is only reported: the timer below is armed all the same, so one bad write does
  // not end the series.
  try {
    std::string csv;
    // The call fills `csv` while returning the JSON, so both files come from one answer.
    const fxserve::Reply json = api.bridge_blackout(csv);
    fxserve::replace_file_atomically(folder, "blackout.json", json.body + "\n");
    fxserve::replace_file_atomically(folder, "blackout.csv", csv);
  } catch (const std::exception& error) {
    std::cerr << "fxdesk-serve: the bridge files were not written: " << error.what() << std::endl;
  }
  // Counted from the end of the writing, so a round comes every `every` plus the time the writing
  // took.
  timer.expires_after(every);
  // The handler holds references to the timer and the Api, which must therefore outlive the event
  // loop's run; the folder is copied. A cancelled wait arrives with an error and arms nothing
  // further.
  timer.async_wait([&timer, &api, folder, every](boost::system::error_code error) {
    if (!error)
      keep_bridge_files(timer, api, folder, every);
  });
}

// Alerts by the alerts file named, else by alerts.toml beside config.toml when there is one;
// their journal beside the event store. Nothing without a file.
std::shared_ptr<fxproduct::AlertSender> alert_sender(const fxserve::ServeOptions& options,
                                                     const fs::path& store_file) {
  fs::path file = options.alerts_file.value_or(fxproduct::default_alert_setup_file());
  std::error_code ignored;
  // Only the default file may be missing. A file named in the options skips this test and goes
  // straight to `read_alert_setup`.
  if (!options.alerts_file && !fs::exists(file, ignored))
    return nullptr;
  auto sender = std::make_shared<fxproduct::AlertSender>(
      fxproduct::read_alert_setup(file), fxproduct::alert_journal_file(store_file), options.zone,
      [](const std::string& line) { std::cerr << "fxdesk-serve: " << line << std::endl; });
  std::cout << "fxdesk-serve: alerts from " << file.string() << std::endl;
  return sender;
}

// The settings file every front end reads gives the scraping service's address and the key file
// unless the command line names them.
fxserve::ServeOptions with_shared_settings(fxserve::ServeOptions options) {
  const auto file = fxproduct::default_config_file();
  if (!file)
    return options;
  const fxproduct::Settings shared = fxproduct::read_settings(*file);
  // The options already hold the values of --config by now, so the order of precedence is command
  // line, --config file, then this shared file.
  if (!options.service_address && shared.service)
    options.service_address = shared.service;
  if (!options.key_file && shared.key_file)
    options.key_file = shared.key_file;
  return options;
}

// What a calendar application subscribes to: asked for, so printed; the token itself never is.
int print_feed_url(const fxserve::ServeOptions& options, const std::string& token) {
  // With port 0 the system picks a port only when the service listens, so there is no address to
  // print beforehand.
  if (options.port == 0) {
    std::cerr << "fxdesk-serve: --feed-url needs the port the service listens on (--port)"
              << std::endl;
    return usage_failure;
  }
  const std::string host = options.listen == "localhost" ? "127.0.0.1" : options.listen;
  // An IPv6 address needs brackets, or its colons would run into the one before the port: "::1" is
  // shown as "[::1]".
  const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  std::cout << "http://" << shown << ":" << options.port
            << "/v1/calendar.ics?impact=high&alarm=15&key=" << fxserve::feed_key(token)
            << std::endl;
  return 0;
}

// Options are checked first, before a store or token file is touched; then the parts are built,
// started, run until a signal and stopped. Returns 0 after a normal stop or a printed feed URL and
// `usage_failure` for a refused option; other failures leave as exceptions for main to report.
int serve(const fxserve::ServeOptions& given) {
  const fxserve::ServeOptions options = with_shared_settings(given);
  if (!fxserve::is_loopback_address(options.listen) && !options.allow_remote) {
    std::cerr << "fxdesk-serve: not listening on " << options.listen
              << ": other computers could reach it; give --allow-remote to mean it (every "
                 "request but the health check needs the token)"
              << std::endl;
    return usage_failure;
  }
  for (const auto& zone : {options.zone, options.page_zone})
    if (!fxcli::is_known_zone(zone)) {
      std::cerr << "fxdesk-serve: unknown time zone \"" << zone << "\"" << std::endl;
      return usage_failure;
    }

  // Reads the same token file as the running service, so the printed key matches it, and returns
  // before any store is opened.
  if (options.print_feed_url)
    return print_feed_url(options, fxserve::load_or_create_token(options.token_file.value_or(
                                       fxproduct::data_folder() / "serve-token")));

  fxserve::KeeperSettings settings;
  settings.api_key = fxcli::find_api_key(options.key_file);
  settings.service_address = options.service_address;
  settings.page_zone = options.page_zone;
  settings.calendar_every = options.calendar_every;
  settings.news_every = options.news_every;
  // A service address without a key still counts as live. The default store differs by kind, which
  // keeps the demo's made-up releases out of the live store.
  const bool demo = !settings.api_key && !settings.service_address;
  settings.store_file = options.store_file.value_or(fxproduct::default_store_path(
      demo ? fxproduct::StoreKind::demo : fxproduct::StoreKind::live));
  // Tested before anything below can create the file; a store that exists, even an empty one, is
  // left as it is.
  if (demo && !fs::exists(settings.store_file))
    fill_new_demo_store(settings.store_file);
  // Needs the final store path, since the journal lies beside it, and must be set before the
  // keeper copies the settings. The keeper and this function then share one sender.
  settings.alerts = alert_sender(options, settings.store_file);
  const std::string token = fxserve::load_or_create_token(
      options.token_file.value_or(fxproduct::data_folder() / "serve-token"));

  // Only this thread runs the context. Metrics and RateLimiter have no locks and depend on that.
  net::io_context io(1);
  // The keeper's callback needs the Api and the server, while the Api needs the keeper. The
  // pointers break the circle: they are filled in below, before `io.run()` can run a posted
  // handler that reads them.
  fxserve::Api* api_pointer = nullptr;
  fxserve::HttpServer* server_pointer = nullptr;
  fxserve::Keeper keeper(settings, [&io, &api_pointer, &server_pointer] {
    // The callback comes on the keeper's thread; posting moves the work to the server's thread.
    // Kept answers are dropped before the changes are published, so that they do not outlive the
    // data they came from.
    net::post(io, [&api_pointer, &server_pointer] {
      api_pointer->forget_answers();
      server_pointer->publish_changes();
    });
  });
  fxserve::Api api(options, settings.store_file, keeper,
                   [&io](std::function<void()> work) { net::post(io, std::move(work)); });
  // `make_address` reads numeric addresses only and throws for a host name, so "localhost" is
  // translated first.
  const std::string address = options.listen == "localhost" ? "127.0.0.1" : options.listen;
  fxserve::ServerLimits limits;
  limits.token = token;
  limits.rate = options.rate_limit;
  limits.max_streams = options.max_streams;
  limits.heartbeat = options.heartbeat;
  fxserve::HttpServer server(io, {net::ip::make_address(address), options.port}, api, limits);
  api_pointer = &api;
  server_pointer = &server;

  net::steady_timer bridge_timer(io);
  if (options.bridge_dir) {
    // The first round is written here, before the server starts; later rounds run inside
    // `io.run()`.
    fs::create_directories(*options.bridge_dir);
    keep_bridge_files(bridge_timer, api, *options.bridge_dir, options.bridge_every);
  }
  net::signal_set signals(io, SIGINT, SIGTERM);
  // Runs as an ordinary handler inside `io.run()`, not in signal context, so it may call the
  // server. The bridge timer is cancelled because a pending wait would keep `io.run()` from
  // returning.
  signals.async_wait([&](boost::system::error_code error, int) {
    if (error)
      return;
    server.stop();
    bridge_timer.cancel();
  });

  server.start();
  keeper.start();
  if (settings.alerts)
    settings.alerts->start();
  const std::string shown = address.find(':') != std::string::npos ? "[" + address + "]" : address;
  // Asks the server for its port, since `options.port` may be 0.
  std::cout << "fxdesk-serve: listening on http://" << shown << ":" << server.port() << " ("
            << (keeper.is_demo() ? "offline demo source" : "scraping service") << ")" << std::endl;
  io.run();
  // The keeper is stopped while the Api and the server still exist, because its callback and jobs
  // may refer to them; its own destructor would run only after theirs. The alert sender stops
  // after it, as the keeper feeds it events.
  keeper.stop();
  if (settings.alerts)
    settings.alerts->stop();
  std::cout << "fxdesk-serve: stopped" << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Without this, writing to a connection the client has closed could kill the process; now the
  // write fails with an error instead.
  std::signal(SIGPIPE, SIG_IGN);
  fxserve::ServeOptions options;
  try {
    options = fxserve::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const fxserve::HelpRequested& help) {
    // The exception's message is the whole help text.
    std::cout << help.what();
    return 0;
  } catch (const fxserve::UsageError& error) {
    std::cerr << "fxdesk-serve: " << error.what() << std::endl;
    return usage_failure;
  }
  try {
    return serve(options);
  } catch (const fxproduct::ConfigError& error) {
    std::cerr << "fxdesk-serve: " << error.what() << std::endl;
    return usage_failure;
  } catch (const fxcli::KeyFileError& error) {
    std::cerr << "fxdesk-serve: " << error.what() << std::endl;
    return usage_failure;
  } catch (const fxproduct::AlertSetupError& error) {
    std::cerr << "fxdesk-serve: " << error.what() << std::endl;
    return usage_failure;
  } catch (const std::exception& error) {
    std::cerr << "fxdesk-serve: " << error.what() << std::endl;
    return 1;
  }
}
