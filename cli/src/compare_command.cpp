// `fxdesk compare PERIOD`: both sites' events for a period, release by release.

#include "calendar_options.hpp"
#include "command.hpp"
#include "comparison.hpp"

namespace fxcli {

void add_compare_command(CommandLine& line) {
  CLI::App* compare = line.app.add_subcommand(
      "compare",
      "Forex Factory and FX Street side by side: one row per release, where they differ");
  compare->require_subcommand(1);
  // Set before the period commands are added, because CLI11 subcommands inherit it on creation; it
  // lets --currency be given after week, as in the example.
  compare->fallthrough();
  compare->footer(
      "A summary line (paired, only on one site, disagreeing) follows on standard error.\n\n"
      "Example:\n  fxdesk compare week --currency USD --impact high");
  auto view = view_options(line.settings);
  auto period = std::make_shared<PeriodOptions>();
  add_filter_options(*compare, view);
  add_zone_options(*compare, view);
  add_period_commands(*compare, period);

  // The shared options are captured by value so they outlive this function. The callback runs once
  // parsing has filled them, and a range out of bounds throws here, before any fetch.
  compare->callback([&line, view, period] {
    ComparisonRequest request;
    request.period = period->period();
    request.view = view->view();
    line.job =
        Job{"Fetching both calendars", true,
            [request](const RunContext& context) mutable {
              // Known only at run time, which is why the lambda is mutable and fills its own copy
              // of the request.
              request.store_file = context.keep_in;
              Comparison comparison = fetch_comparison(request, *context.source, context.watch);
              return JobResult{std::move(comparison.sheet), "fxdesk: " + comparison.summary + "\n"};
            },
            empty_comparison()};
  });
}

}  // namespace fxcli
