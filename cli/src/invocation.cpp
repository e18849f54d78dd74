#include "invocation.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "cli_app.hpp"
#include "time_zones.hpp"

#ifndef FXDESK_VERSION
#define FXDESK_VERSION "unknown"
#endif

namespace fxcli {
namespace {

constexpr std::string_view default_page_zone = "America/New_York";

// Everything the options write into, as given.
struct Words {
  std::string format;
  std::string key_file;
  std::string service;

  std::string source = "ff";
  std::vector<std::string> currencies;
  std::string impact;
  std::string zone;
  std::string page_zone{default_page_zone};
  bool next = false;
  std::string of;
  std::string from;
  std::string to;

  std::string url;

  std::string event;
  std::string store_file;
  bool no_store = false;
};

// The period commands under `calendar` or `compare`.
struct PeriodCommands {
  CLI::App* tomorrow = nullptr;
  CLI::App* yesterday = nullptr;
  CLI::App* week = nullptr;
  CLI::App* month = nullptr;
  CLI::App* range = nullptr;
};

// The command tree, with the option values bound to `words`.
struct CommandTree {
  CLI::App app{"Economic calendars and market news for currency traders.", "fxdesk"};
  CLI::App* calendar = nullptr;
  PeriodCommands calendar_periods;
  CLI::App* compare = nullptr;
  PeriodCommands compare_periods;
  CLI::App* news = nullptr;
  CLI::App* news_item = nullptr;
  CLI::App* history = nullptr;

  explicit CommandTree(Words& words);
  CommandTree(const CommandTree&) = delete;
  CommandTree& operator=(const CommandTree&) = delete;
};

CLI::App* period_command(CLI::App& parent, const char* name, const char* description,
                         const std::string& example) {
  CLI::App* command = parent.add_subcommand(name, description);
  command->footer("Example:\n  fxdesk " + parent.get_name() + " " + example);
  command->fallthrough();
  return command;
}

PeriodCommands add_period_commands(CLI::App& parent, Words& words) {
  PeriodCommands periods;
  period_command(parent, "today", "Today's events", "today --impact high");
  periods.tomorrow =
      period_command(parent, "tomorrow", "Tomorrow's events", "tomorrow --currency USD,EUR");
  periods.yesterday =
      period_command(parent, "yesterday", "Yesterday's events", "yesterday --format json");
  periods.week = period_command(parent, "week", "This week's events (Sunday to Saturday)",
                                "week --of 2026-03-05 --tz Europe/London");
  CLI::Option* week_next = periods.week->add_flag("--next", words.next, "Next week");
  periods.week->add_option("--of", words.of, "The week holding DATE")
      ->type_name("YYYY-MM-DD")
      ->excludes(week_next);
  periods.month =
      period_command(parent, "month", "This month's events", "month --of 2026-03 --format csv");
  CLI::Option* month_next = periods.month->add_flag("--next", words.next, "Next month");
  periods.month->add_option("--of", words.of, "The month YYYY-MM")
      ->type_name("YYYY-MM")
      ->excludes(month_next);
  periods.range = period_command(parent, "range", "The events from FROM to TO, both included",
                                 "range 2026-03-02 2026-03-13 --currency GBP");
  periods.range->add_option("from", words.from, "First day")->type_name("YYYY-MM-DD")->required();
  periods.range->add_option("to", words.to, "Last day")->type_name("YYYY-MM-DD")->required();
  return periods;
}

void add_filter_options(CLI::App& command, Words& words) {
  command.add_option("--currency", words.currencies, "Keep these currencies only: USD,EUR")
      ->delimiter(',')
      ->type_name("CODES");
  command.add_option("--impact", words.impact, "Keep high only, or medium and high")
      ->check(CLI::IsMember({"high", "medium"}));
}

void add_zone_options(CLI::App& command, Words& words) {
  command
      .add_option("--tz", words.zone,
                  "Show times in ZONE (e.g. Europe/London); the system's zone by default")
      ->type_name("ZONE");
  command
      .add_option("--page-tz", words.page_zone, "The zone Forex Factory pages write their times in")
      ->type_name("ZONE")
      ->capture_default_str();
}

void add_source_option(CLI::App& command, Words& words) {
  command.add_option("--source", words.source, "ff (Forex Factory, the default) or fxstreet")
      ->check(CLI::IsMember({"ff", "fxstreet"}));
}

CommandTree::CommandTree(Words& words) {
  app.set_version_flag("--version", "fxdesk " FXDESK_VERSION);
  app.footer(
      "Pages come from the scraping service when an API key is given (environment variable "
      "FXDESK_API_KEY, or --key-file), else from the offline demo source.\n"
      "Exit codes: 0 success, 1 a fetch failed, 2 a usage error.\n\n"
      "Example:\n  fxdesk calendar week --currency USD --impact high");
  app.require_subcommand(1);
  app.add_option("--format", words.format,
                 "Output: table (aligned, the default on a terminal), csv (the default "
                 "otherwise), json or jsonl")
      ->check(CLI::IsMember({"table", "csv", "json", "jsonl"}));
  app.add_option("--key-file", words.key_file,
                 "Read the API key from FILE (its first line); the file must be private to "
                 "its owner")
      ->type_name("FILE");
  app.add_option("--db", words.store_file,
                 "The event store file (default: events.sqlite in $XDG_DATA_HOME/fxdesk or "
                 "~/.local/share/fxdesk)")
      ->type_name("FILE");
  app.add_flag("--no-store", words.no_store,
               "Do not keep the fetched events in the event store (the scraping service's events "
               "are kept, so that history can show them; the demo source's never are)");
  app.add_option("--service", words.service,
                 "The scraping service's endpoint (https, or http on 127.0.0.1)")
      ->type_name("URL");

  calendar = app.add_subcommand("calendar", "Economic calendar events of a period");
  calendar->require_subcommand(1);
  calendar->fallthrough();
  calendar->footer("Example:\n  fxdesk calendar --source fxstreet month --next --currency EUR");
  add_source_option(*calendar, words);
  add_filter_options(*calendar, words);
  add_zone_options(*calendar, words);
  calendar_periods = add_period_commands(*calendar, words);

  compare = app.add_subcommand(
      "compare",
      "Forex Factory and FX Street side by side: one row per release, where they differ");
  compare->require_subcommand(1);
  compare->fallthrough();
  compare->footer(
      "A summary line (paired, only on one site, disagreeing) follows on standard error.\n\n"
      "Example:\n  fxdesk compare week --currency USD --impact high");
  add_filter_options(*compare, words);
  add_zone_options(*compare, words);
  compare_periods = add_period_commands(*compare, words);

  news = app.add_subcommand("news", "The Forex Factory news stories");
  news->fallthrough();
  news->footer("Example:\n  fxdesk news --format jsonl");
  news_item = app.add_subcommand("news-item", "The title and links of one news story");
  news_item->fallthrough();
  news_item->footer(
      "Example:\n  fxdesk news-item https://www.forexfactory.com/news/1234-rates-on-hold");
  news_item->add_option("url", words.url, "The story's address")->type_name("URL")->required();

  history = app.add_subcommand("history", "An indicator's stored releases, oldest first");
  history->fallthrough();
  history->footer(
      "Releases are stored as calendar commands fetch them; without an API key the offline demo "
      "source's store is read, with two years of its past releases.\n\n"
      "Example:\n  fxdesk history \"CPI m/m\" --currency USD --format csv");
  history->add_option("event", words.event, "The indicator's name as the site writes it")
      ->type_name("EVENT")
      ->required();
  history->add_option("--currency", words.currencies, "The indicator's currency")
      ->type_name("CODE")
      ->required();
  add_source_option(*history, words);
  add_zone_options(*history, words);
}

// The "Usage: ..." line of the help text.
std::string usage_line(const std::string& help) {
  std::istringstream lines(help);
  std::string line;
  while (std::getline(lines, line))
    if (line.starts_with("Usage:"))
      return line;
  return "Usage: fxdesk [OPTIONS] COMMAND";
}

EarlyExit refusal(const CLI::App& app, std::string_view message) {
  return {exit_usage, "fxdesk: " + std::string(message) + "\n" + usage_line(app.help()) + "\n"};
}

// CLI11 repeats unexpected arguments in its message; a value there may be a key typed by
// mistake, so only option names are repeated.
std::string unexpected_arguments_message(const CLI::App& app) {
  std::string message = "unexpected argument";
  for (const auto& word : app.remaining(true)) {
    if (word.starts_with('-'))
      message += " " + word.substr(0, word.find('='));
  }
  return message + " (see --help)";
}

std::set<std::string> currency_codes(const std::vector<std::string>& words) {
  std::set<std::string> codes;
  for (std::string code : words) {
    const bool letters = code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) {
                           return std::isalpha(static_cast<unsigned char>(c)) != 0;
                         });
    if (!letters)
      throw std::invalid_argument("--currency takes three-letter codes such as USD,EUR");
    std::transform(code.begin(), code.end(), code.begin(), [](char c) {
      return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    });
    codes.insert(code);
  }
  return codes;
}

std::string known_zone(const std::string& zone, const char* option) {
  if (!is_known_zone(zone))
    throw std::invalid_argument(std::string(option) + ": unknown time zone \"" + zone + "\"");
  return zone;
}

Period period_of(const PeriodCommands& tree, const Words& words) {
  Period period;
  if (tree.tomorrow->parsed()) {
    period.kind = Period::Kind::tomorrow;
  } else if (tree.yesterday->parsed()) {
    period.kind = Period::Kind::yesterday;
  } else if (tree.week->parsed()) {
    period.kind = Period::Kind::week;
    period.next = words.next;
    if (!words.of.empty())
      period.of = parse_date(words.of);
  } else if (tree.month->parsed()) {
    period.kind = Period::Kind::month;
    period.next = words.next;
    if (!words.of.empty())
      period.of = parse_month(words.of);
  } else if (tree.range->parsed()) {
    period.kind = Period::Kind::range;
    period.from = parse_date(words.from);
    period.to = parse_date(words.to);
    using std::chrono::sys_days;
    const auto length = (sys_days(period.to) - sys_days(period.from)).count() + 1;
    if (length < 1)
      throw std::invalid_argument("the range ends before it starts");
    if (length > longest_range_days)
      throw std::invalid_argument("a range spans at most " + std::to_string(longest_range_days) +
                                  " days");
  }
  return period;
}

// The zones of `words`, checked.
void set_zones(CalendarView& view, const Words& words) {
  view.display_zone = words.zone.empty() ? system_zone() : known_zone(words.zone, "--tz");
  view.page_zone = known_zone(words.page_zone, "--page-tz");
}

// The filters and zones of `words`, checked.
CalendarView view_of(const Words& words) {
  CalendarView view;
  view.currencies = currency_codes(words.currencies);
  if (!words.impact.empty())
    view.lowest_impact = fxcore::impact_from_string(words.impact);
  set_zones(view, words);
  return view;
}

CalendarCommand calendar_command(const CommandTree& tree, const Words& words) {
  CalendarCommand command;
  CalendarRequest& request = command.request;
  request.site = words.source == "fxstreet" ? CalendarSite::fx_street : CalendarSite::forex_factory;
  request.period = period_of(tree.calendar_periods, words);
  request.view = view_of(words);
  // The widget's rows carry no impact level: the filter would silently keep nothing.
  if (request.site == CalendarSite::fx_street && request.view.lowest_impact)
    throw std::invalid_argument("--impact: FX Street gives no impact levels");
  return command;
}

CompareCommand compare_command(const CommandTree& tree, const Words& words) {
  CompareCommand command;
  command.request.period = period_of(tree.compare_periods, words);
  command.request.view = view_of(words);
  return command;
}

HistoryCommand history_command(const Words& words) {
  HistoryCommand command;
  HistoryRequest& request = command.request;
  request.source = words.source == "fxstreet" ? fxcore::EventSource::fx_street
                                              : fxcore::EventSource::forex_factory;
  const auto codes = currency_codes(words.currencies);
  if (codes.size() != 1)
    throw std::invalid_argument("--currency takes one code for a history");
  request.currency = *codes.begin();
  request.name = words.event;
  set_zones(request.view, words);
  return command;
}

}  // namespace

std::variant<Invocation, EarlyExit> read_command_line(int argc, char** argv) {
  Words words;
  CommandTree tree(words);
  try {
    tree.app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return EarlyExit{exit_success, tree.app.help()};
  } catch (const CLI::CallForAllHelp&) {
    return EarlyExit{exit_success, tree.app.help("", CLI::AppFormatMode::All)};
  } catch (const CLI::CallForVersion&) {
    return EarlyExit{exit_success, std::string("fxdesk " FXDESK_VERSION) + "\n"};
  } catch (const CLI::ExtrasError&) {
    return refusal(tree.app, unexpected_arguments_message(tree.app));
  } catch (const CLI::ParseError& error) {
    return refusal(tree.app, error.what());
  }

  Invocation invocation;
  try {
    if (!words.format.empty())
      invocation.format = output_format_named(words.format);
    if (!words.key_file.empty())
      invocation.key_file = words.key_file;
    if (!words.service.empty())
      invocation.service_address = words.service;
    if (!words.store_file.empty())
      invocation.store_file = words.store_file;
    invocation.keep_in_store = !words.no_store;
    if (tree.calendar->parsed())
      invocation.command = calendar_command(tree, words);
    else if (tree.compare->parsed())
      invocation.command = compare_command(tree, words);
    else if (tree.news->parsed())
      invocation.command = NewsCommand{};
    else if (tree.history->parsed())
      invocation.command = history_command(words);
    else
      invocation.command = NewsItemCommand{words.url};
  } catch (const std::invalid_argument& error) {
    return refusal(tree.app, error.what());
  }
  return invocation;
}

std::string usage_error(std::string_view message) {
  Words words;
  const CommandTree tree(words);
  return refusal(tree.app, message).text;
}

}  // namespace fxcli
