// `fxdesk history EVENT --currency CODE`: an indicator's stored releases.

#include "calendar_options.hpp"
#include "command.hpp"
#include "history.hpp"
#include "option_checks.hpp"
#include "whitespace.hpp"

namespace fxcli {

void add_history_command(CommandLine& line) {
  CLI::App* history =
      line.app.add_subcommand("history", "An indicator's stored releases, oldest first");
  history->fallthrough();
  history->footer(
      "Releases are stored as calendar commands fetch them; without an API key the offline demo "
      "source's store is read, with two years of its past releases.\n\n"
      "Example:\n  fxdesk history \"CPI m/m\" --currency USD --format csv");
  auto name = std::make_shared<std::string>();
  auto currency = std::make_shared<std::string>();
  auto source = std::make_shared<fxcore::EventSource>();
  auto view = view_options(line.settings);
  history->add_option("event", *name, "The indicator's name as the site writes it")
      ->type_name("EVENT")
      ->required();
  history->add_option("--currency", *currency, "The indicator's currency")
      ->type_name("CODE")
      ->transform(currency_code())
      ->required();
  add_source_option(*history, source, line.settings);
  add_zone_options(*history, view);

  history->callback([&line, name, currency, source, view] {
    if (fxcore::trim(*name).empty())
      throw UsageError("history: the event's name is empty");
    HistoryRequest request;
    request.source = *source;
    request.currency = *currency;
    request.name = *name;
    request.view = view->view();
    line.job = Job{"Reading the event store", false,
                   [request](const RunContext& context) mutable {
                     request.store_file = context.store_file;
                     request.demo = context.demo;
                     return JobResult{read_history(request), {}};
                   },
                   empty_history(request.view)};
  });
}

}  // namespace fxcli
