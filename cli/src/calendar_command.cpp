// `fxdesk calendar PERIOD`: one site's events for a period.

#include "calendar_options.hpp"
#include "command.hpp"
#include "queries.hpp"

namespace fxcli {

void add_calendar_command(CommandLine& line) {
  CLI::App* calendar = line.app.add_subcommand("calendar", "Economic calendar events of a period");
  // Exactly one period must be named. CLI11 runs the chosen period's callback before this
  // command's own, so the kind is already set when period() is called below.
  calendar->require_subcommand(1);
  calendar->fallthrough();
  calendar->footer("Example:\n  fxdesk calendar --source fxstreet month --next --currency EUR");
  // These objects are shared with the options, which fill them during parsing, after this function
  // has returned.
  auto source = std::make_shared<fxcore::EventSource>();
  auto view = view_options(line.settings);
  auto period = std::make_shared<PeriodOptions>();
  add_source_option(*calendar, source, line.settings);
  add_filter_options(*calendar, view);
  add_zone_options(*calendar, view);
  add_period_commands(*calendar, period);

  calendar->callback([&line, source, view, period] {
    CalendarRequest request;
    request.site = *source == fxcore::EventSource::fx_street ? CalendarSite::fx_street
                                                             : CalendarSite::forex_factory;
    request.period = period->period();
    request.view = view->view();
    // The widget's rows carry no impact level: the filter would silently keep nothing. The
    // settings file's level is for the sites that have them.
    if (request.site == CalendarSite::fx_street && request.view.lowest_impact) {
      // With FX Street, --impact high on the command line is refused, while a level from the
      // settings file is dropped and all impact levels are shown.
      if (view->impact_given)
        throw UsageError("--impact: FX Street gives no impact levels");
      request.view.lowest_impact.reset();
    }
    line.job = Job{request.site == CalendarSite::fx_street ? "Fetching the FX Street calendar"
                                                           : "Fetching the Forex Factory calendar",
                   true,
                   [request](const RunContext& context) mutable {
                     // The store and the wish for revision counts are known only when the job
                     // runs, so they are written into the lambda's own copy of the request, which
                     // is why it is mutable.
                     request.store_file = context.keep_in;
                     request.revision_counts = context.exports_events;
                     FetchedEvents fetched =
                         fetch_calendar_events(request, *context.source, context.watch);
                     JobResult result{calendar_sheet(fetched.events, fetched.view), {}};
                     // Comes after the sheet is built because the events are moved away here. A
                     // run whose watch reports a failure exports nothing.
                     if (context.exports_events && !context.watch.failed())
                       result.exported = calendar_export(std::move(fetched.events), fetched.view,
                                                         std::move(fetched.revision_counts));
                     return result;
                   },
                   calendar_sheet({}, request.view)};
  });
}

}  // namespace fxcli
