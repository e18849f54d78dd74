#include "cli_app.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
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
    report.notice(std::string("the fetched events are not kept: ") + error.what());
  }
  return std::nullopt;
}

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
  const Colour colour =
      format == OutputFormat::table && output.is_terminal() && std::getenv("NO_COLOR") == nullptr
          ? Colour::on
          : Colour::off;

  FetchWatch watch;
  const RunContext context{source ? &*source : nullptr, watch, demo, options.store_file,
                           store_to_keep(options, demo, report)};
  JobResult result;
  try {
    const ProgressIndicator progress(job.what);
    result = job.run(context);
  } catch (const std::exception& error) {
    report(error.what(), exit_fetch_failed);
    watch.mark_failed();
    result.sheet = job.empty;
  }
  std::cerr << result.note << std::flush;
  output.write(format_sheet(selected(std::move(result.sheet), options.selection), format, colour));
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
