#include "cli_app.hpp"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <variant>

#include "api_key.hpp"
#include "fetch_watch.hpp"
#include "invocation.hpp"
#include "news_sheet.hpp"
#include "page_source.hpp"
#include "progress_indicator.hpp"
#include "queries.hpp"
#include "result_output.hpp"

namespace fxcli {
namespace {

// What a command prints: its rows, and a line for standard error once the progress line is gone.
struct JobResult {
  Sheet sheet;
  std::string note;
};

// What a command fetches, what it shows while fetching, and its rows when the fetch raised. The
// page source is absent for a command that reads the store.
struct Job {
  std::string what;
  std::function<JobResult(const PageSource*, const FetchWatch&)> fetch;
  Sheet empty;
};

void print_error(std::string_view text) {
  std::cerr << text << std::flush;
}

Job job(const CalendarCommand& calendar) {
  const CalendarRequest& request = calendar.request;
  return {request.site == CalendarSite::fx_street ? "Fetching the FX Street calendar"
                                                  : "Fetching the Forex Factory calendar",
          [request](const PageSource* source, const FetchWatch& watch) {
            return JobResult{fetch_calendar(request, *source, watch), {}};
          },
          calendar_sheet({}, request.view)};
}

Job job(const CompareCommand& compare) {
  return {"Fetching both calendars",
          [request = compare.request](const PageSource* source, const FetchWatch& watch) {
            Comparison comparison = fetch_comparison(request, *source, watch);
            return JobResult{std::move(comparison.sheet), "fxdesk: " + comparison.summary + "\n"};
          },
          empty_comparison()};
}

Job job(const NewsCommand&) {
  return {"Fetching the news",
          [](const PageSource* source, const FetchWatch& watch) {
            return JobResult{fetch_news(*source, watch), {}};
          },
          news_sheet({})};
}

Job job(const NewsItemCommand& item) {
  return {"Fetching the news item",
          [url = item.url](const PageSource* source, const FetchWatch& watch) {
            return JobResult{fetch_news_item(url, *source, watch), {}};
          },
          news_item_sheet({})};
}

Job job(const HistoryCommand& history) {
  const HistoryRequest& request = history.request;
  return {"Reading the event store",
          [request](const PageSource*, const FetchWatch&) {
            return JobResult{read_history(request), {}};
          },
          empty_history(request.view)};
}

Job job_for(const Command& command) {
  return std::visit([](const auto& chosen) { return job(chosen); }, command);
}

// The command with its event store: the scraping service's events are kept in the user's store
// (unless --no-store), the demo source's nowhere; the history reads the demo's own store on the
// demo source.
Command with_store(const Invocation& invocation, bool demo) {
  Command command = invocation.command;
  std::optional<std::filesystem::path> keep;
  if (!demo && invocation.keep_in_store) {
    try {
      keep = invocation.store_file.value_or(user_data_folder() / store_file_name);
    } catch (const std::exception& error) {
      print_error(std::string("fxdesk: the fetched events are not kept: ") + error.what() + "\n");
    }
  }
  if (auto* calendar = std::get_if<CalendarCommand>(&command))
    calendar->request.store_file = keep;
  if (auto* compare = std::get_if<CompareCommand>(&command))
    compare->request.store_file = keep;
  if (auto* history = std::get_if<HistoryCommand>(&command)) {
    history->request.store_file = invocation.store_file;
    history->request.demo = demo;
  }
  return command;
}

int run(const Invocation& invocation) {
  std::optional<std::string> api_key;
  try {
    api_key = find_api_key(invocation.key_file);
  } catch (const KeyFileError& error) {
    print_error(usage_error(error.what()));
    return exit_usage;
  }

  // Only the commands that fetch pages need a source; the history reads the store.
  std::optional<PageSource> source;
  bool demo = !api_key && !invocation.service_address;
  if (!std::holds_alternative<HistoryCommand>(invocation.command)) {
    try {
      source.emplace(std::move(api_key), invocation.service_address);
    } catch (const std::invalid_argument& error) {
      print_error(usage_error(std::string("--service: ") + error.what()));
      return exit_usage;
    }
    demo = source->is_demo();
  }
  if (demo)
    print_error(
        "fxdesk: no API key given (FXDESK_API_KEY or --key-file): using the offline demo "
        "source\n");

  const ResultOutput output;
  const OutputFormat format =
      invocation.format.value_or(output.is_terminal() ? OutputFormat::table : OutputFormat::csv);
  const Colour colour =
      format == OutputFormat::table && output.is_terminal() && std::getenv("NO_COLOR") == nullptr
          ? Colour::on
          : Colour::off;

  FetchWatch watch;
  const Job job = job_for(with_store(invocation, demo));
  JobResult result;
  try {
    const ProgressIndicator progress(job.what);
    result = job.fetch(source ? &*source : nullptr, watch);
  } catch (const std::exception& error) {
    print_error(std::string("fxdesk: ") + error.what() + "\n");
    watch.mark_failed();
    result.sheet = job.empty;
  }
  print_error(result.note);
  output.write(format_sheet(result.sheet, format, colour));
  return watch.failed() ? exit_fetch_failed : exit_success;
}

}  // namespace

int run_command_line(int argc, char** argv) {
  try {
    auto read = read_command_line(argc, argv);
    if (const auto* early = std::get_if<EarlyExit>(&read)) {
      (early->code == exit_success ? std::cout : std::cerr) << early->text << std::flush;
      return early->code;
    }
    return run(std::get<Invocation>(read));
  } catch (const std::exception& error) {
    print_error(std::string("fxdesk: ") + error.what() + "\n");
    return exit_fetch_failed;
  }
}

}  // namespace fxcli
