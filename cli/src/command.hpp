#pragma once

/// @file
/// @brief What a subcommand hands the program: a `Job` that produces the rows it prints, and the
/// `CommandLine` every subcommand registers itself on (one `add_..._command` per file).

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "calendar_sheet.hpp"
#include "fetch_watch.hpp"
#include "fxproduct/config.hpp"
#include "output_format.hpp"
#include "page_source.hpp"
#include "row_selection.hpp"
#include "sheet.hpp"

namespace fxcli {

/// @brief A command line that asks for something the program cannot do: its message is one
/// line, without "fxdesk: ", and quotes no more than a short, cleaned part of any value given.
class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// @brief What a job works with while it runs.
struct RunContext {
  /// @brief Where pages come from; null for a job that fetches none.
  const PageSource* source = nullptr;
  const FetchWatch& watch;
  /// @brief Whether the offline demo source serves the pages (or, for a job that reads the
  /// store, would serve them).
  bool demo = false;
  /// @brief The event store the user named with --db; absent for the usual one.
  std::optional<std::filesystem::path> store_file;
  /// @brief Where fetched events are kept; absent to keep them nowhere.
  std::optional<std::filesystem::path> keep_in;
  /// @brief Whether the result is written as a calendar file (ics, xlsx) from its events.
  bool exports_events = false;
};

/// @brief What a command prints: its rows, and a line for standard error once the progress
/// line is gone.
struct JobResult {
  JobResult() = default;
  JobResult(Sheet rows, std::string note_line)
      : sheet(std::move(rows)), note(std::move(note_line)) {}

  Sheet sheet;
  std::string note;
  /// @brief Whether part of the job failed although it has rows to show (exit code 1).
  bool failed = false;
  /// @brief The events behind the rows, for a calendar asked for as a calendar file (ics,
  /// xlsx) whose fetch succeeded.
  std::optional<CalendarExport> exported;
};

/// @brief A chosen command, ready to run.
struct Job {
  /// @brief The progress line shown while it runs ("Fetching the news").
  std::string what;
  /// @brief Whether it fetches pages (and so needs a page source).
  bool fetches_pages = true;
  std::function<JobResult(const RunContext&)> run;
  /// @brief Its rows when it fails: the fields and columns it always has.
  Sheet empty;
  /// @brief Whether it talks to the terminal itself while it runs (asks, shows its own
  /// progress), so that the program shows no progress line for it.
  bool own_progress = false;
};

/// @brief The options of the program itself, as given (or taken from the settings file).
struct ProgramOptions {
  /// @brief The chosen format; absent when neither the user nor the settings name one.
  std::optional<OutputFormat> format;
  std::optional<std::filesystem::path> key_file;
  std::optional<std::string> service_address;
  /// @brief The event store file; absent for the one in the user's data folder.
  std::optional<std::filesystem::path> store_file;
  /// @brief The file the results are written to instead of standard output.
  std::optional<std::filesystem::path> output_file;
  /// @brief Whether an existing `output_file` may be replaced.
  bool replace_output = false;
  /// @brief Whether fetched events are kept in the event store.
  bool keep_in_store = true;
  RowSelection selection;
};

/// @brief The command tree being built: each subcommand's file adds itself to `app` with its
/// options, defaults from `settings`, and a callback that sets `job`.
struct CommandLine {
  CLI::App app{"Economic calendars and market news for currency traders.", "fxdesk"};
  /// @brief The settings file read for defaults, and what it gave.
  std::optional<std::filesystem::path> settings_file;
  fxproduct::Settings settings;
  ProgramOptions options;
  /// @brief The chosen command's job, set by its callback while the line is parsed.
  std::optional<Job> job;

  CommandLine() = default;
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;
};

/// @name The subcommands, each in a file of its own. `add_commands` registers them all.
/// @{
void add_calendar_command(CommandLine& line);
void add_compare_command(CommandLine& line);
void add_news_commands(CommandLine& line);
void add_history_command(CommandLine& line);
void add_config_command(CommandLine& line);
/// @}

}  // namespace fxcli
