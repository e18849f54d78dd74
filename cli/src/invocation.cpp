/*
 * Turns the settings file and the arguments into a filled `CommandLine`, or into an `EarlyExit`
 * with a code and text. The settings are read first, because subcommands take defaults from them
 * while being registered. Parsing then fills `ProgramWords` and runs the chosen command's
 * callback, which sets `line.job`. Only after that are words and settings merged into
 * `line.options` and checked, partly against the job's empty sheet. `wants_json_errors` also works
 * when this stopped halfway, since it can fall back on the raw arguments.
 */
#include "invocation.hpp"

#include <vector>

#include "backfill_command.hpp"
#include "cli_app.hpp"
#include "fxdesk/version.hpp"
#include "fxstore/store_address.hpp"
#include "notify_command.hpp"
#include "option_checks.hpp"
#include "parse_errors.hpp"
#include "store_command.hpp"
#include "time_zones.hpp"

namespace fxcli {
namespace {

// What the program's own options read before they become `ProgramOptions`.
struct ProgramWords {
  // Not the program's default: `program_options` copies it only when `--format` was typed, and
  // otherwise uses the settings file's format or leaves the option unset.
  OutputFormat format = OutputFormat::table;
  std::string key_file;
  std::string service;
  std::string store_file;
  std::string output_file;
  bool replace_output = false;
  bool no_store = false;
  std::vector<std::string> fields;
  std::string sort;
  // 0 stands for no limit typed; the check on `--limit` refuses it as input.
  std::size_t limit = 0;
  std::string since;
};

// Checks the shape alone: a digit for each 'd', any other character as itself.
// "2024-05-01T08:30:00Z" fits; with a space in place of the T it fails at index 10. Whether the
// day exists is for `since_text` to check.
bool is_instant_text(const std::string& word) {
  static constexpr std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
  if (word.size() != shape.size())
    return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = word[i] >= '0' && word[i] <= '9';
    if (shape[i] == 'd' ? !digit : word[i] != shape[i])
      return false;
  }
  return true;
}

// A CLI11 validator accepts by returning an empty string and refuses by returning the message. The
// day is checked on a copy, so `word` stays as typed.
CLI::Validator since_text() {
  return {[](std::string& word) -> std::string {
            std::string day = word.substr(0, 10);
            // Without the test of length or shape, "2024-05-01xyz" would pass on its first ten
            // characters.
            if ((word.size() == 10 || is_instant_text(word)) && day_text()(day).empty())
              return {};
            return fxproduct::quoted_prefix(word) +
                   " is neither a day YYYY-MM-DD nor an instant YYYY-MM-DDTHH:MM:SSZ";
          },
          "", "since"};
}

void add_program_options(CommandLine& line, ProgramWords& words) {
  CLI::App& app = line.app;
  app.set_version_flag("--version", "fxdesk " FXDESK_VERSION_STRING);
  app.footer(
      "Pages come from the scraping service when an API key is given (environment variable "
      "FXDESK_API_KEY, or --key-file), else from the offline demo source. With a key, the "
      "service's address is needed too: --service URL, or service = \"URL\" in the settings "
      "file.\n"
      "Settings: $XDG_CONFIG_HOME/fxdesk/config.toml (see fxdesk config --help).\n"
      "Exit codes: 0 success, 1 a fetch failed, 2 a usage error.\n\n"
      "Example:\n  fxdesk calendar week --currency USD --impact high");
  app.require_subcommand(1);
  app.add_option("--format", words.format,
                 "Output: table (aligned, the default on a terminal), csv (the default "
                 "otherwise), json or jsonl; errors are JSON lines on standard error with json "
                 "and jsonl. For fxdesk calendar also ics (iCalendar, for calendar "
                 "applications) and xlsx (an Excel workbook; with --output or to a file)")
      ->type_name("table|csv|json|jsonl|ics|xlsx")
      ->transform(choice_of<OutputFormat>({{"table", OutputFormat::table},
                                           {"csv", OutputFormat::csv},
                                           {"json", OutputFormat::json},
                                           {"jsonl", OutputFormat::jsonl},
                                           {"ics", OutputFormat::ics},
                                           {"xlsx", OutputFormat::xlsx}}));
  app.add_option("--output", words.output_file,
                 "Write the results to FILE instead of standard output; an existing FILE is left "
                 "as it is unless --replace is given")
      ->type_name("FILE");
  app.add_flag("--replace", words.replace_output, "Let --output replace an existing FILE");
  app.add_option("--key-file", words.key_file,
                 "Read the API key from FILE (its first line); the file must be private to "
                 "its owner")
      ->type_name("FILE");
  app.add_option("--db", words.store_file,
                 "The event store: a file (default: events.sqlite in $XDG_DATA_HOME/fxdesk or "
                 "~/.local/share/fxdesk), or a PostgreSQL database postgresql://USER@HOST/DB "
                 "whose password comes from PGPASSFILE or ~/.pgpass, never from the address")
      ->type_name("FILE")
      ->check(CLI::Validator(
          [](std::string& word) -> std::string {
            // Parsed only to be checked: the result is dropped and the text itself is kept for
            // `program_options`.
            try {
              (void)fxstore::parse_store_address(word);
              return {};
            } catch (const fxstore::StoreError& error) {
              return error.what();  // says why without repeating the password
            }
          },
          "", "store address"));
  app.add_flag("--no-store", words.no_store,
               "Do not keep the fetched events in the event store (the scraping service's events "
               "are kept, so that history can show them; the demo source's never are)");
  app.add_option("--service", words.service,
                 "The scraping service's endpoint (https, or http on 127.0.0.1); needed with a "
                 "key")
      ->type_name("URL");
  // The delimiter splits a single argument, so `date,time,event` arrives as three fields.
  app.add_option("--fields", words.fields, "Print these fields, in this order: date,time,event")
      ->delimiter(',')
      ->type_name("FIELDS");
  app.add_option("--sort", words.sort, "Sort the rows by FIELD (FIELD:desc for descending)")
      ->type_name("FIELD");
  app.add_option("--limit", words.limit, "Print at most N rows")
      ->type_name("N")
      ->check(CLI::Validator(
          [](std::string& word) -> std::string {
            // At most nine digits keeps the number within 999999999, which fits an unsigned long
            // on every platform, so `stoul` cannot throw. It is reached only for plain digits; "0"
            // and "000" then fail the test above zero.
            const bool digits = !word.empty() && word.size() <= 9 &&
                                word.find_first_not_of("0123456789") == std::string::npos;
            if (digits && std::stoul(word) > 0)
              return {};
            return fxproduct::quoted_prefix(word) + " is not a number of rows from 1";
          },
          "", "count"));
  app.add_option("--since", words.since,
                 "Keep rows from this day (YYYY-MM-DD) or instant (YYYY-MM-DDTHH:MM:SSZ) on")
      ->type_name("WHEN")
      ->check(since_text());
}

// The subcommands, one line each; each lives in a file of its own.
void add_commands(CommandLine& line) {
  add_calendar_command(line);
  add_compare_command(line);
  add_news_commands(line);
  add_history_command(line);
  add_config_command(line);
  add_store_command(line);
  add_notify_command(line);
  add_backfill_command(line);
}

// Starts at 1 to leave out the program's name. `refused_line` needs the words as typed to explain
// a failed parse.
std::vector<std::string> arguments_of(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i)
    arguments.emplace_back(argv[i]);
  return arguments;
}

// "choose a command: ..." for a command line that stops where a subcommand is needed.
std::optional<std::string> missing_command_message(const CLI::App& app) {
  // Without a filter, `get_subcommands` gives the subcommands found on the line, so the loop
  // descends to the last one chosen; with the filter it gives those registered there. For `fxdesk
  // config` it stops at `config`, and the message begins "config: a subcommand is needed: " and
  // offers `show`.
  const CLI::App* level = &app;
  for (auto chosen = level->get_subcommands(); !chosen.empty(); chosen = level->get_subcommands())
    level = chosen.front();
  const auto commands = level->get_subcommands([](const CLI::App*) { return true; });
  if (commands.empty())
    return std::nullopt;
  std::vector<std::string> names;
  names.reserve(commands.size());
  for (const CLI::App* command : commands)
    names.push_back(command->get_name());
  return (level == &app ? std::string() : level->get_name() + ": ") +
         "a subcommand is needed: " + choice_list(names);
}

// Goes from the most specific message to the general one: a word that is no command, then a line
// that stops too early, then whatever else the parser reported.
std::string refused_line(const CLI::App& app, const CLI::ParseError& error,
                         const std::vector<std::string>& arguments) {
  if (auto unknown = unknown_command_message(app, arguments))
    return *unknown;
  // CLI11 raises the same error type for a missing option such as `--currency`, so the error's own
  // text decides whether a subcommand is what is missing. This depends on the library's wording.
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    if (auto missing = missing_command_message(app);
        missing && std::string(error.what()).find("subcommand") != std::string::npos)
      return *missing;
  }
  return parse_error_message(app, error, arguments);
}

// The settings file's texts checked as the options would check them.
void check_settings(const CommandLine& line) {
  const std::string file = line.settings_file ? line.settings_file->string() : "settings";
  if (line.settings.zone && !is_known_zone(*line.settings.zone))
    throw UsageError(file + ": zone: unknown time zone " +
                     fxproduct::quoted_prefix(*line.settings.zone, 32));
  if (line.settings.format) {
    // An unknown name makes `output_format_named` throw the same type as the line below does for a
    // calendar format, so `format = "ics"` and a misspelt name end in one message that names the
    // file.
    try {
      // A calendar file is asked for on the command line, for the one command that writes it.
      if (!writes_rows(output_format_named(*line.settings.format)))
        throw std::invalid_argument("not a row format");
    } catch (const std::invalid_argument&) {
      throw UsageError(file + ": format: " + fxproduct::quoted_prefix(*line.settings.format) +
                       " is not table, csv, json or jsonl");
    }
  }
}

// The calendar file formats: for a command with calendar events, without the row options.
void check_output(const CommandLine& line) {
  const ProgramOptions& options = line.options;
  if (options.replace_output && !options.output_file)
    throw UsageError("--replace needs --output FILE");
  // `--output ""` is present but empty, which differs from not being given; `program_options`
  // keeps the two apart by counting the option.
  if (options.output_file && options.output_file->empty())
    throw UsageError("--output: the file name is empty");
  // Past this point the format is one that does not write rows, so the row options have nothing to
  // act on and are refused instead of being silently ignored.
  if (!options.format || writes_rows(*options.format))
    return;
  const std::string format = "--format " + output_format_name(*options.format);
  if (!line.app.got_subcommand("calendar"))
    throw UsageError(format + ": only fxdesk calendar writes calendar files");
  for (const char* option : {"--fields", "--sort", "--limit", "--since"})
    if (line.app.get_option(option)->count() > 0)
      throw UsageError(format + " writes whole events: " + option +
                       " is for table, csv, json "
                       "and jsonl");
}

// An option typed on the line wins over the settings file, and what neither gives stays unset.
// Presence is asked of the parser, as a default in `words` looks the same as a typed value. Call
// it after `check_settings`, which has by then refused format names that `output_format_named`
// would throw on.
ProgramOptions program_options(const CommandLine& line, const ProgramWords& words) {
  const fxproduct::Settings& settings = line.settings;
  auto given = [&line](const char* option) { return line.app.get_option(option)->count() > 0; };
  ProgramOptions options;
  if (given("--format"))
    options.format = words.format;
  else if (settings.format)
    options.format = output_format_named(*settings.format);
  if (given("--key-file"))
    options.key_file = words.key_file;
  else if (settings.key_file)
    options.key_file = settings.key_file;
  if (given("--service"))
    options.service_address = words.service;
  else if (settings.service)
    options.service_address = settings.service;
  // Judged by its text, so an empty `--db` counts as none; this option has no counterpart in the
  // settings file.
  if (!words.store_file.empty())
    options.store_file = words.store_file;
  if (given("--output"))
    options.output_file = words.output_file;
  options.replace_output = words.replace_output;
  options.keep_in_store = !words.no_store;
  options.selection.fields = words.fields;
  // Replaces the whole selection with one built from what is passed in, so the fields are set
  // before it and the limit and start after it.
  if (given("--sort"))
    options.selection = sort_order(options.selection, words.sort);
  if (given("--limit"))
    options.selection.limit = words.limit;
  options.selection.since = words.since;
  return options;
}

}  // namespace

std::optional<EarlyExit> read_command_line(CommandLine& line, int argc, char** argv) {
  // Kept until parsing is over, so that `--help` and `--version` still work with a broken settings
  // file.
  std::optional<std::string> settings_error;
  try {
    line.settings_file = fxproduct::default_config_file();
    if (line.settings_file)
      line.settings = fxproduct::read_settings(*line.settings_file);
  } catch (const fxproduct::ConfigError& error) {
    settings_error = error.what();
    // Registering the commands needs settings to read defaults from; empty ones let it go on.
    line.settings = {};
  }

  // The options write into this by reference, so it must live through the parse and the merge that
  // follows.
  ProgramWords words;
  add_program_options(line, words);
  add_commands(line);
  const std::vector<std::string> arguments = arguments_of(argc, argv);
  try {
    // The help and version exceptions derive from `ParseError`, so their handlers must come before
    // its own; otherwise they would end as usage errors.
    line.app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return EarlyExit{exit_success, line.app.help()};
  } catch (const CLI::CallForAllHelp&) {
    return EarlyExit{exit_success, line.app.help("", CLI::AppFormatMode::All)};
  } catch (const CLI::CallForVersion&) {
    return EarlyExit{exit_success, std::string("fxdesk " FXDESK_VERSION_STRING) + "\n"};
  } catch (const CLI::ParseError& error) {
    return EarlyExit{exit_usage, refused_line(line.app, error, arguments)};
  } catch (const std::invalid_argument& error) {  // a command's own check, or a date
    return EarlyExit{exit_usage, error.what()};
  }

  try {
    if (settings_error)
      throw UsageError(*settings_error);
    check_settings(line);
    line.options = program_options(line, words);
    // The job's empty sheet already names its fields, so a selection that does not fit is refused
    // before the job runs.
    if (line.job)
      check_selection(line.options.selection, line.job->empty.fields);
    check_output(line);
  } catch (const std::invalid_argument& error) {
    return EarlyExit{exit_usage, error.what()};
  }
  return std::nullopt;
}

bool wants_json_errors(const CommandLine& line, int argc, char** argv) {
  // Set only once parsing and `check_settings` have succeeded; before that, the format has to be
  // guessed from the words below.
  if (line.options.format)
    return *line.options.format == OutputFormat::json ||
           *line.options.format == OutputFormat::jsonl;
  // Starts from the settings file, and each `--format` found replaces it, so the last one counts.
  // Both spellings are read: `--format json` takes the next word, if there is one, and
  // `--format=json` the text after its nine-character prefix.
  std::string named = line.settings.format.value_or("");
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--format" && i + 1 < argc)
      named = argv[i + 1];
    else if (word.starts_with("--format="))
      named = word.substr(9);
  }
  return named == "json" || named == "jsonl";
}

}  // namespace fxcli
