/*
 * Runs the program from its arguments to its exit code. The arguments are parsed into a
 * CommandLine, whose job is run against a page source, and the result is written as rows or as a
 * calendar file. Keys, addresses and output targets are checked before the job runs, and errors go
 * to standard error in the form the output format asks for. A FetchWatch shared with the job
 * decides the final exit code, so a job that returns rows can still end in failure.
 */
#include "cli_app.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "api_key.hpp"
#include "fxdesk/standard_descriptors.hpp"
#include "history.hpp"
#include "invocation.hpp"
#include "progress_indicator.hpp"
#include "result_output.hpp"

namespace fxcli {
namespace {

// Every message of the program itself goes through here: "fxdesk: <message>", or under
// --format json|jsonl one JSON object {"error", "exit_code"} on its line.
class ErrorReport {
 public:
  explicit ErrorReport(bool json) : json_(json) {}

  void operator()(const std::string& message, int code) const {
    std::string line;
    if (json_) {
      const nlohmann::ordered_json object{{"error", message}, {"exit_code", code}};
      // The replace handler substitutes a character for invalid UTF-8, where the default would
      // throw while an error is being reported. The indent of -1 keeps the object on one line, and
      // the ordered type keeps error before exit_code.
      line = object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    } else {
      line = "fxdesk: " + message;
    }
    std::cerr << line << '\n' << std::flush;
  }

  // A line that is no error: "fxdesk: <message>", or {"notice"} under --format json|jsonl.
  void notice(const std::string& message) const {
    if (json_) {
      const nlohmann::ordered_json object{{"notice", message}};
      std::cerr << object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
                << '\n'
                << std::flush;
    } else {
      std::cerr << "fxdesk: " << message << '\n' << std::flush;
    }
  }

 private:
  bool json_;
};

// Where the fetched events are kept: the scraping service's in the user's store (unless
// --no-store), the demo source's nowhere.
std::optional<std::filesystem::path> store_to_keep(const ProgramOptions& options, bool demo,
                                                   const ErrorReport& report) {
  if (demo || !options.keep_in_store)
    return std::nullopt;
  try {
    return options.store_file.value_or(user_data_folder() / store_file_name);
  } catch (const std::exception& error) {
    // Failing to find a place for the store costs the kept copy only: the command goes on after
    // this notice.
    report.notice(std::string("the fetched events are not kept: ") + error.what());
  }
  return std::nullopt;
}

// The results in `format`, on standard output or in the --output file. A calendar file is
// written only from events that were fetched: a failed fetch leaves no file and no text.
void write_results(const ResultOutput& output, const ProgramOptions& options, OutputFormat format,
                   Colour colour, JobResult result) {
  const auto mode =
      options.replace_output ? fxproduct::WriteMode::replace : fxproduct::WriteMode::keep_existing;
  std::string text;
  if (writes_rows(format)) {
    // The row selection applies to the row formats alone; the calendar formats below write the
    // exported events whole.
    text = format_sheet(selected(std::move(result.sheet), options.selection), format, colour);
  } else if (!result.exported) {
    return;
  } else if (format == OutputFormat::ics) {
    fxproduct::IcsOptions ics;
    ics.sequences = std::move(result.exported->sequences);
    text = fxproduct::ics_text(result.exported->events, result.exported->zones, ics);
  } else if (options.output_file) {
    fxproduct::write_xlsx(result.exported->events, result.exported->zones, {}, *options.output_file,
                          mode);
    return;
  } else {
    std::ostringstream workbook;
    fxproduct::write_xlsx(result.exported->events, result.exported->zones, {}, workbook);
    text = std::move(workbook).str();
  }
  if (options.output_file)
    fxproduct::write_text_file(*options.output_file, text, mode);
  else
    output.write(text);
}

// Works through the chosen job in order: key, source, output checks, fetch, write. line.job must
// be set, since it is dereferenced without a test.
int run(const CommandLine& line, const ErrorReport& report) {
  const ProgramOptions& options = line.options;
  const Job& job = *line.job;
  std::optional<std::string> api_key;
  try {
    api_key = find_api_key(options.key_file);
  } catch (const KeyFileError& error) {
    report(error.what(), exit_usage);
    return exit_usage;
  }

  // Only the commands that fetch pages need a source.
  std::optional<PageSource> source;
  // Judged from the options first, so a job that reads the store also learns whether the demo
  // source would serve it; a job that fetches gets the source's own answer below.
  bool demo = !api_key && !options.service_address;
  if (job.fetches_pages) {
    if (api_key && !options.service_address) {
      report(
          "an API key is given but no scraping-service address: give it with --service URL, or "
          "service = \"URL\" in " +
              (line.settings_file ? line.settings_file->string() : std::string("config.toml")),
          exit_usage);
      return exit_usage;
    }
    try {
      source.emplace(std::move(api_key), options.service_address);
    } catch (const std::invalid_argument& error) {
      report(std::string("--service: ") + error.what(), exit_usage);
      return exit_usage;
    }
    demo = source->is_demo();
    if (demo)
      report.notice(
          "no API key given (FXDESK_API_KEY or --key-file): using the offline demo source");
  }

  const ResultOutput output;
  const OutputFormat format =
      options.format.value_or(output.is_terminal() ? OutputFormat::table : OutputFormat::csv);
  const bool to_terminal = !options.output_file && output.is_terminal();
  // NO_COLOR turns colour off by being present, whatever its value, and a table sent to a file or
  // pipe gets none either.
  const Colour colour =
      format == OutputFormat::table && to_terminal && std::getenv("NO_COLOR") == nullptr
          ? Colour::on
          : Colour::off;
  // Refused before anything is fetched: each page may be a paid request.
  if (format == OutputFormat::xlsx && to_terminal) {
    report(
        "--format xlsx writes a workbook, not text for a terminal: give --output FILE or send "
        "standard output to a file",
        exit_usage);
    return exit_usage;
  }
  // symlink_status looks at the link itself, so a dangling link also counts as existing. The write
  // is given keep_existing too; this early test spares the fetch when the answer is already known.
  if (options.output_file && !options.replace_output) {
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(*options.output_file, ignored))) {
      report("--output: " + options.output_file->string() +
                 " exists already and is left as it is (--replace replaces it)",
             exit_usage);
      return exit_usage;
    }
  }

  FetchWatch watch;
  RunContext context{source ? &*source : nullptr, watch, demo, options.store_file,
                     store_to_keep(options, demo, report)};
  context.exports_events = !writes_rows(format);
  JobResult result;
  try {
    // The indicator lives inside the try block, so it is destroyed before a handler or the note
    // below writes to standard error.
    std::optional<ProgressIndicator> progress;
    if (!job.own_progress)
      progress.emplace(job.what);
    result = job.run(context);
    if (result.failed)
      watch.mark_failed();
  } catch (const UsageError& error) {
    // No results are written on this path. This handler has to come before the general one, which
    // would otherwise catch UsageError too and report a failed fetch.
    report(error.what(), exit_usage);
    return exit_usage;
  } catch (const std::exception& error) {
    report(error.what(), exit_fetch_failed);
    watch.mark_failed();
    // The run goes on to the writing step with the job's empty sheet, so a reader of csv or json
    // still gets the usual fields; with no exported events a calendar format writes nothing.
    result.sheet = job.empty;
    result.exported.reset();
  }
  std::cerr << result.note << std::flush;
  try {
    write_results(output, options, format, colour, std::move(result));
  } catch (const fxproduct::ExportError& error) {
    report(error.what(), exit_fetch_failed);
    return exit_fetch_failed;
  }
  // The watch can be marked during the job's fetches, by result.failed or by the handler above, so
  // code 1 can follow a normal write.
  return watch.failed() ? exit_fetch_failed : exit_success;
}

}  // namespace

int run_command_line(int argc, char** argv) {
  // Results written to a closed standard output would go into whatever file or socket is
  // opened next under its number: refuse at once instead.
  if (::fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF) {
    fxdesk::hold_closed_standard_descriptors(STDERR_FILENO, STDERR_FILENO);
    std::cerr << "fxdesk: standard output is closed: there is nowhere to write the results\n"
              << std::flush;
    return exit_fetch_failed;
  }
  fxdesk::hold_closed_standard_descriptors();

  CommandLine line;
  // Declared outside the try block so the last handler can read it; an exception thrown before it
  // is set is reported as plain text.
  bool json_errors = false;
  try {
    const auto early = read_command_line(line, argc, argv);
    json_errors = wants_json_errors(line, argc, argv);
    const ErrorReport report(json_errors);
    if (early) {
      if (early->code == exit_success)
        std::cout << early->text << std::flush;
      else
        report(early->text + " (see fxdesk --help)", early->code);
      return early->code;
    }
    return run(line, report);
  } catch (const std::exception& error) {
    const ErrorReport report(json_errors);
    report(error.what(), exit_fetch_failed);
    return exit_fetch_failed;
  }
}

}  // namespace fxcli
