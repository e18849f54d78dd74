/*
 * Builds `ServeOptions` from the command line and an optional TOML file, with the same checks for
 * both. `parse_options` registers a setter per valued option; CLI11 only collects the texts, and
 * the setters run afterwards, first on the file's values and then on the command line's. `text_of`
 * brings TOML values into the text form the setters take. Refused input leaves as `UsageError`, a
 * call for help as `HelpRequested`.
 */
#include "serve_options.hpp"

#include <toml++/toml.h>
#include <CLI/CLI.hpp>
#include <functional>
#include <map>

#include "query_text.hpp"

namespace fxserve {
namespace {

// The text of a configuration value: strings as they are, numbers and booleans written out.
std::optional<std::string> text_of(const toml::node& node) {
  if (const auto* text = node.as_string())
    return text->get();
  // A bare integer goes through the same reading as on the command line, so `news-every = 5` means
  // five minutes.
  if (const auto* number = node.as_integer())
    return std::to_string(number->get());
  // `to_string` writes six decimals: 2.5 becomes "2.500000", which the rate limit accepts and the
  // port refuses.
  if (const auto* number = node.as_floating_point())
    return std::to_string(number->get());
  if (const auto* flag = node.as_boolean())
    return flag->get() ? "true" : "false";
  // An array becomes a comma-separated list, so ["EURUSD", "GBPUSD"] equals "EURUSD,GBPUSD". One
  // item without a text form makes the whole array unusable.
  if (const auto* array = node.as_array()) {
    std::string joined;
    for (const auto& item : *array) {
      const auto part = text_of(item);
      if (!part)
        return std::nullopt;
      joined.append(joined.empty() ? "" : ",").append(*part);
    }
    return joined;
  }
  // Dates, times and tables have no text form here; `parse_options` reports them.
  return std::nullopt;
}

// Replaces the parser's message with one that names the option and repeats the refused text.
std::chrono::seconds duration_option(const std::string& name, const std::string& text) {
  try {
    return parse_duration(text);
  } catch (const std::exception&) {
    throw UsageError(name + ": a duration such as 15m, 90s or 1h, not \"" + text + "\"");
  }
}

}  // namespace

ServeOptions parse_options(const std::vector<std::string>& arguments) {
  ServeOptions options;
  CLI::App app(
      "fxdesk-serve: the economic calendar as a local JSON API and live stream for "
      "trading bots and dashboards.\nWithout FXDESK_API_KEY or --key-file it runs on "
      "the offline demo source.",
      "fxdesk-serve");
  // Every option that takes a value is read as text first, so that the file and the command
  // line go through the same checks.
  std::map<std::string, std::string> given;
  std::map<std::string, std::function<void(const std::string&)>> setters;
  auto option = [&](const std::string& name, const std::string& help,
                    std::function<void(const std::string&)> set) {
    // CLI11 keeps a reference to `given[name]` until it parses; std::map does not move its
    // elements when more are added, so the reference stays valid.
    app.add_option("--" + name, given[name], help);
    setters[name] = std::move(set);
  };
  // Registered without a setter, so a "config" key inside the file is refused as unknown.
  std::string config;
  app.add_option("--config", config, "Read settings from this TOML file (section [serve])");
  option("listen", "Address to listen on (127.0.0.1 by default)",
         [&](const std::string& v) { options.listen = v; });
  option("port", "Port to listen on (8765; 0 lets the system choose)", [&](const std::string& v) {
    try {
      // `stoi` alone would take "80x", "+80" or "0080"; writing the number back and comparing
      // refuses them all. The exception thrown here is caught just below and becomes the usage
      // message.
      const int port = std::stoi(v);
      if (port < 0 || port > 65535 || std::to_string(port) != v)
        throw std::out_of_range(v);
      options.port = static_cast<unsigned short>(port);
    } catch (const std::exception&) {
      throw UsageError("--port: a number from 0 to 65535, not \"" + v + "\"");
    }
  });
  // Flags carry no text and so have no setter. The file loop below handles allow-remote by name;
  // feed-url works on the command line only.
  bool allow_remote = false;
  app.add_flag("--allow-remote", allow_remote,
               "Allow listening on an address other computers can reach");
  app.add_flag("--feed-url", options.print_feed_url,
               "Print the address a calendar application subscribes to (the high-impact "
               "releases, with the feed's key) and exit");
  option("token-file", "The clients' bearer token file (made at first start)",
         [&](const std::string& v) { options.token_file = v; });
  option("key-file", "File holding the scraping-service API key (mode 600)",
         [&](const std::string& v) { options.key_file = v; });
  option("service", "A self-hosted scraping service's address",
         [&](const std::string& v) { options.service_address = v; });
  option("store", "The event store file", [&](const std::string& v) { options.store_file = v; });
  option("alerts", "The alerts file: rules and channels (mode 600; alerts.toml beside config.toml)",
         [&](const std::string& v) { options.alerts_file = v; });
  option("tz", "Zone of the times in answers (UTC by default)",
         [&](const std::string& v) { options.zone = v; });
  option("page-tz", "Zone Forex Factory pages write their times in",
         [&](const std::string& v) { options.page_zone = v; });
  option("bridge-dir", "Write blackout.csv and blackout.json here every minute",
         [&](const std::string& v) { options.bridge_dir = v; });
  option("bridge-symbols", "Symbols of the bridge files (EURUSD,GBPUSD,USDJPY,XAUUSD)",
         [&](const std::string& v) { options.bridge_symbols = split_list(v); });
  option(
      "bridge-before", "Restriction before a release in the bridge files (15m)",
      [&](const std::string& v) { options.bridge_before = duration_option("--bridge-before", v); });
  option(
      "bridge-after", "Restriction after a release in the bridge files (15m)",
      [&](const std::string& v) { options.bridge_after = duration_option("--bridge-after", v); });
  option("bridge-impact", "Lowest impact that restricts in the bridge files (high)",
         [&](const std::string& v) {
           // Compared as written, so "High" is refused.
           if (v != "low" && v != "medium" && v != "high")
             throw UsageError("--bridge-impact: low, medium or high");
           options.bridge_impact = v;
         });
  option("bridge-every", "How often the bridge files are written (1m)", [&](const std::string& v) {
    options.bridge_every = duration_option("--bridge-every", v);
    // `parse_duration` accepts 0, with which the bridge timer would fire again and again without a
    // pause.
    if (options.bridge_every.count() < 1)
      throw UsageError("--bridge-every: at least 1s");
  });
  option("rate-limit", "Requests a second per client address, twice that in a burst (50; 0: none)",
         [&](const std::string& v) {
           try {
             std::size_t used = 0;
             options.rate_limit = std::stod(v, &used);
             // `stod` stops at the first character it cannot use: for "50x" `used` is 2 while the
             // size is 3, so the text is refused.
             if (used != v.size() || options.rate_limit < 0)
               throw std::invalid_argument(v);
           } catch (const std::exception&) {
             throw UsageError("--rate-limit: a number of requests a second, not \"" + v + "\"");
           }
         });
  option("max-streams", "Stream clients held at once (1000)", [&](const std::string& v) {
    try {
      options.max_streams = std::stoul(v);
    } catch (const std::exception&) {
      throw UsageError("--max-streams: a number");
    }
  });
  option("heartbeat", "Stream heartbeat (15s)", [&](const std::string& v) {
    options.heartbeat = duration_option("--heartbeat", v);
    if (options.heartbeat.count() < 1)
      throw UsageError("--heartbeat: at least 1s");
  });
  option("calendar-every", "Calendar refresh besides release times (15m)",
         [&](const std::string& v) {
           options.calendar_every = duration_option("--calendar-every", v);
           // A plain number means minutes: "10" is 600 seconds and passes, "9s" does not.
           if (options.calendar_every.count() < 10)
             throw UsageError("--calendar-every: at least 10s");
         });
  option("news-every", "News refresh (5m)", [&](const std::string& v) {
    options.news_every = duration_option("--news-every", v);
    if (options.news_every.count() < 10)
      throw UsageError("--news-every: at least 10s");
  });

  // CLI11 takes a vector of arguments last one first, hence the reversal.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    throw HelpRequested(app.help());
  } catch (const CLI::ParseError& error) {
    throw UsageError(error.what());
  }

  // The file first, then the command line over it.
  if (!config.empty()) {
    toml::table table;
    try {
      table = toml::parse_file(config);
    } catch (const toml::parse_error& error) {
      throw UsageError("--config " + config + ": " + std::string(error.description()));
    }
    // Other sections are ignored, and without a [serve] table the file changes nothing.
    if (const auto* serve = table["serve"].as_table())
      for (const auto& [key, node] : *serve) {
        const std::string name(key.str());
        if (name == "allow-remote") {
          // Only a real TOML boolean will do; the string "true" is refused.
          if (!node.is_boolean())
            throw UsageError("--config: allow-remote is true or false");
          // Either source can turn this on. The flag has no negative form, so the command line
          // cannot undo a true in the file.
          allow_remote = allow_remote || node.as_boolean()->get();
          continue;
        }
        const auto found = setters.find(name);
        const auto text = text_of(node);
        if (found == setters.end())
          throw UsageError("--config: unknown setting \"" + name + "\" in [serve]");
        if (!text)
          throw UsageError("--config: " + name + " has a value of an unusable type");
        // A setting also given on the command line is skipped here, so its value in the file is
        // not checked by the setter.
        if (app.count("--" + name) == 0)
          found->second(*text);
      }
  }
  // `given` has an entry for each registered option, empty when it was not used; the count keeps
  // those empty texts away from the setters.
  for (const auto& [name, value] : given)
    if (app.count("--" + name) > 0)
      setters.at(name)(value);
  // Copied only now, after the flag and the file have both had their say.
  options.allow_remote = allow_remote;
  return options;
}

}  // namespace fxserve
