// `fxdesk backfill`: says what the backfill will cost, asks on a terminal (or takes --yes),
// shows a progress bar on a terminal, and ends with one summary line; exit 1 when a page failed.

#include "backfill_command.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>

#include "calendar_options.hpp"
#include "fxproduct/locations.hpp"
#include "fxproduct/zones.hpp"
#include "option_checks.hpp"
#include "period.hpp"
#include "result_output.hpp"
#include "sheet.hpp"

namespace fxcli {
namespace {

using namespace std::chrono;

// The option values as typed. The options, the parse callback and the job share one object through
// a shared_ptr; the months stay text until the callback converts them with month_of.
struct BackfillWords {
  std::string from;
  std::string to;
  fxproduct::BackfillSources sources = fxproduct::BackfillSources::forex_factory;
  bool yes = false;
  bool refresh = false;
  fxproduct::BackfillLimits limits;
};

// Drops the day of what parse_month returns. The text has passed the option's month check by the
// time the callback calls this.
year_month month_of(const std::string& text) {
  const auto first = parse_month(text);
  return first.year() / first.month();
}

// Writes a month the way --from and --to take it, such as 2024-01. The month_text() without
// arguments used on the options below is another function, their check.
std::string month_text(year_month month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u", static_cast<int>(month.year()),
                static_cast<unsigned>(month.month()));
  return text;
}

// `both` leaves the switch for the last return, which also gives the function a result for a value
// outside the enumeration.
std::string sites_text(fxproduct::BackfillSources sources) {
  switch (sources) {
    case fxproduct::BackfillSources::forex_factory:
      return "Forex Factory";
    case fxproduct::BackfillSources::fx_street:
      return "FX Street";
    case fxproduct::BackfillSources::both:
      break;
  }
  return "Forex Factory and FX Street";
}

// Rounds to the nearest whole second: 29.6 s gives "30 s", and anything under half a second "0 s".
std::string seconds_text(steady_clock::duration span) {
  return std::to_string(std::lround(duration_cast<duration<double>>(span).count())) + " s";
}

// A store file named in the context wins, in a demo run too; otherwise demo and live runs ask for
// different default stores.
std::filesystem::path store_of(const RunContext& context) {
  if (context.store_file)
    return *context.store_file;
  return fxproduct::default_store_path(context.demo ? fxproduct::StoreKind::demo
                                                    : fxproduct::StoreKind::live);
}

// "fxdesk: backfill: 24 pages to fetch (...)": what the run will cost, before it starts.
std::string cost_line(const fxproduct::BackfillRequest& request,
                      const fxproduct::BackfillPlan& plan, bool demo) {
  const std::size_t pages = plan.to_fetch.size();
  std::string line = "fxdesk: backfill: " + std::to_string(pages) +
                     (pages == 1 ? " page" : " pages") + " to fetch (" +
                     sites_text(request.sources) + ", " + month_text(request.from) + " to " +
                     month_text(request.to) + "), ";
  // The std::string around the inner choice is needed: its two branches are plain literals, which
  // could not be joined with + to the literal after them. A demo run says nothing of paid
  // requests.
  line += demo ? "from the offline demo source"
               : std::string(pages == 1 ? "one paid request" : "one paid request each") +
                     " to the scraping service, more for retries";
  if (!plan.stored.empty())
    line += "; " + std::to_string(plan.stored.size()) + " stored already";
  return line;
}

// Anything but the four listed answers is a no, including an empty line and the end of input, so
// pressing Enter spends nothing.
bool confirmed() {
  std::cerr << "Fetch them? [y/N] " << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer))
    return false;
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

// The failed pages for the note after the summary line, cut short after three; failed_pages_list
// gives them all for the sheet.
std::string failed_pages_text(const fxproduct::BackfillReport& report) {
  std::string text;
  std::size_t listed = 0;
  for (const auto& page : report.pages) {
    if (page.stored)
      continue;
    // The count is compared before it grows: the first three failures see 0, 1 and 2 and are
    // written, the fourth sees 3 and becomes ", ...". Exactly three failures therefore end without
    // the dots.
    if (listed++ == 3) {
      text += ", ...";
      break;
    }
    text += (text.empty() ? "" : ", ") + fxproduct::describe(page.page) + " (" + page.error + ")";
  }
  return text;
}

std::string failed_pages_list(const fxproduct::BackfillReport& report) {
  std::string text;
  for (const auto& page : report.pages)
    if (!page.stored)
      text += (text.empty() ? "" : "; ") + fxproduct::describe(page.page) + " (" + page.error + ")";
  return text;
}

}  // namespace

// Also the job's sheet before it has run, and its result when the user declines. The field names
// here must stay the same as those set in the overload below, or a column loses its value.
Sheet summary_sheet() {
  Sheet sheet;
  const std::pair<const char*, const char*> columns[] = {{"pages", "Pages"},
                                                         {"stored", "Stored"},
                                                         {"failed", "Failed"},
                                                         {"stored_already", "Stored already"},
                                                         {"events", "Events"},
                                                         {"seconds", "Seconds"},
                                                         {"failed_pages", "Failed pages"}};
  for (const auto& [field, heading] : columns) {
    sheet.fields.emplace_back(field);
    sheet.table.push_back({field, heading, ""});
  }
  return sheet;
}

Sheet summary_sheet(const fxproduct::BackfillReport& report) {
  Sheet sheet = summary_sheet();
  const auto count = [](std::size_t value) {
    return fxcore::Value(static_cast<std::int64_t>(value));
  };
  fxcore::Record row;
  row.set("pages", count(report.pages.size()));
  row.set("stored", count(report.stored()));
  row.set("failed", count(report.failed()));
  row.set("stored_already", count(report.skipped));
  row.set("events", count(report.events()));
  // Rounds to a tenth of a second by scaling: 41.26 becomes 412.6, then 413, then 41.3.
  row.set(
      "seconds",
      fxcore::Value(std::round(duration_cast<duration<double>>(report.elapsed).count() * 10) / 10));
  row.set("failed_pages", text_or_absent(failed_pages_list(report)));
  sheet.rows.push_back(std::move(row));
  return sheet;
}

namespace {

// Plans first, since the plan tells which pages are missing and so what to ask about. With nothing
// to fetch it skips the cost line, the question and the run, and goes straight to the summary.
JobResult run_backfill_job(const BackfillWords& words, const fxproduct::BackfillRequest& request,
                           const RunContext& context) {
  if (context.source == nullptr)
    throw std::runtime_error("backfill: there is no page source");
  const std::filesystem::path store = store_of(context);
  const auto now = floor<seconds>(system_clock::now());
  const fxproduct::BackfillPlan plan = fxproduct::plan_backfill(store, request, now);

  fxproduct::BackfillReport report;
  // Counts when nothing is to be fetched: the summary then still tells how many pages were stored
  // already. After a run, the whole report is replaced by the one run_backfill returns.
  report.skipped = plan.stored.size();
  if (!plan.to_fetch.empty()) {
    std::cerr << cost_line(request, plan, context.demo) << std::endl;
    // With --yes the question is not even printed; the cost line above it is shown either way.
    if (!words.yes && !confirmed()) {
      // Declining is not a failure: `failed` is left alone and the sheet has its columns but no
      // row.
      return {summary_sheet(), "fxdesk: backfill: nothing was fetched\n"};
    }
    // Stays an empty function unless stderr is a terminal, so that redirected output gets no bar
    // and no escape codes.
    fxproduct::BackfillProgressListener show;
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    if (terminal)
      show = [](const fxproduct::BackfillProgress& progress) {
        // The carriage return goes back to the start of the line and ESC [K clears to its end, so
        // a shorter bar leaves no remains of a longer one.
        write_all(STDERR_FILENO, "\r\x1b[K" + progress_bar(progress));
      };
    report = fxproduct::run_backfill({context.source->api_key(), context.source->endpoint()}, store,
                                     request, plan, words.limits, show);
    // Wipes the last bar, so that what is printed next starts on an empty line.
    if (terminal)
      write_all(STDERR_FILENO, "\r\x1b[K");
  }
  JobResult result{summary_sheet(report), summary_line(report) + "\n"};
  // The pages that did arrive are still reported: the failure note follows the summary line and
  // the sheet keeps its row. Running again retries just the failed pages, as long as --refresh is
  // not given, because the stored ones are skipped by the plan.
  if (report.failed() > 0) {
    result.note += "fxdesk: backfill: " + std::to_string(report.failed()) + " of " +
                   std::to_string(report.pages.size()) +
                   " pages failed: " + failed_pages_text(report) +
                   "; run the same command again to retry them\n";
    result.failed = true;
  }
  return result;
}

}  // namespace

std::string progress_bar(const fxproduct::BackfillProgress& progress, std::size_t width) {
  // Integer division rounds down: 12 of 24 pages fill 10 of 20 marks and 23 of 24 fill 19, so the
  // bar is full only when all pages are done. A total of 0 shows a full bar and avoids dividing by
  // zero. `done` must not exceed `total`, or `width - filled` would wrap round to a huge length.
  const std::size_t filled = progress.total == 0 ? width : progress.done * width / progress.total;
  std::string bar = "[" + std::string(filled, '#') + std::string(width - filled, '.') + "] " +
                    std::to_string(progress.done) + "/" + std::to_string(progress.total) + " pages";
  if (progress.failed > 0)
    bar += ", " + std::to_string(progress.failed) + " failed";
  // The estimate is left out while there is none, and once the last page is done.
  if (progress.left && progress.done < progress.total)
    bar += ", about " + seconds_text(*progress.left) + " left";
  return bar;
}

// The failed part is left out at zero, while the stored-already part stays: one stored page with
// no failure reads "Backfill: 1 page stored (310 events), 0 stored already, in 4 s".
std::string summary_line(const fxproduct::BackfillReport& report) {
  std::string line = "Backfill: " + std::to_string(report.stored()) +
                     (report.stored() == 1 ? " page" : " pages") + " stored (" +
                     std::to_string(report.events()) + " events)";
  if (report.failed() > 0)
    line += ", " + std::to_string(report.failed()) + " failed";
  line +=
      ", " + std::to_string(report.skipped) + " stored already, in " + seconds_text(report.elapsed);
  return line;
}

// Parsing only prepares the work: the callback checks the options together and puts a job on
// `line`, and planning, asking and fetching wait until that job is run.
void add_backfill_command(CommandLine& line) {
  CLI::App* command = line.app.add_subcommand(
      "backfill", "Fetch past months of the calendars into the event store, for history");
  // Lets options of the parent app be written after the subcommand's name as well.
  command->fallthrough();
  command->footer(
      "Each month is one page of each site, and each page one paid request to the scraping "
      "service: the count is said before anything is fetched, and confirmed on a terminal "
      "(--yes without one). Months stored completely are skipped, so a run that was stopped "
      "goes on where it stopped. Failed requests (time-outs, 429, 5xx) are retried with "
      "growing waits.\n\n"
      "Example:\n  fxdesk backfill --from 2024-01 --to 2025-12 --source both");
  // Shared because the options write into its fields and the callback and job read them after this
  // function has returned.
  auto words = std::make_shared<BackfillWords>();
  // Set before parsing, so the settings file's site holds unless --source overwrites it.
  if (line.settings.source == fxcore::EventSource::fx_street)
    words->sources = fxproduct::BackfillSources::fx_street;
  command->add_option("--from", words->from, "The first month, YYYY-MM")
      ->type_name("YYYY-MM")
      ->required()
      ->check(month_text());
  command->add_option("--to", words->to, "The last month, YYYY-MM (this month at the latest)")
      ->type_name("YYYY-MM")
      ->required()
      ->check(month_text());
  command
      ->add_option("--source", words->sources,
                   "ff (Forex Factory, the default unless the settings file names another), "
                   "fxstreet or both")
      ->type_name("ff|fxstreet|both")
      ->transform(choice_of<fxproduct::BackfillSources>(
          {{"ff", fxproduct::BackfillSources::forex_factory},
           {"fxstreet", fxproduct::BackfillSources::fx_street},
           {"both", fxproduct::BackfillSources::both}}));
  command->add_flag("--yes", words->yes, "Fetch without asking");
  command->add_flag("--refresh", words->refresh, "Fetch months stored completely again too");
  command->add_option("--concurrency", words->limits.concurrency, "Pages fetched at once (1 to 8)")
      ->type_name("N")
      ->check(CLI::Range(1U, fxproduct::most_concurrent_pages));
  command
      ->add_option("--rate", words->limits.requests_per_minute,
                   "Requests started per minute at most, retries included (default 60)")
      ->type_name("N")
      ->check(CLI::Range(1U, 6000U));
  command
      ->add_option("--tries", words->limits.tries,
                   "Requests per page at most before it is reported failed (default 4)")
      ->type_name("N")
      ->check(CLI::Range(1U, 10U));
  auto view = view_options(line.settings);
  add_zone_options(*command, view);

  // `line` is captured by reference and must outlive the parsing; the two option objects are kept
  // alive by their shared pointers.
  command->callback([&line, words, view] {
    fxproduct::BackfillRequest request{month_of(words->from), month_of(words->to), words->sources,
                                       words->refresh};
    // The range is checked before the terminal test, so a bad range is reported as such even in a
    // script without --yes. The rethrow makes it a usage error.
    try {
      fxproduct::check_backfill_range(request, floor<seconds>(system_clock::now()));
    } catch (const std::invalid_argument& error) {
      throw UsageError(std::string("backfill: ") + error.what());
    }
    // Looks at stdin, where confirmed() reads the answer, and not at stderr, which decides about
    // the bar. The plan is not made yet, so a run without a terminal needs --yes even when every
    // month turns out to be stored.
    if (!words->yes && ::isatty(STDIN_FILENO) != 1)
      throw UsageError(
          "backfill: there is no terminal to confirm the paid requests on: give --yes to fetch "
          "without asking");
    // FX Street is asked for its times in the display zone, as by the calendar command.
    const auto widget_zone = fxproduct::widget_zone_name(view->view().display_zone);
    // A display zone for which the widget has no name falls back to UTC.
    request.widget_zone = widget_zone.value_or(std::string(fxproduct::utc_widget_zone));
    // The job takes its own copy of the request, complete with the widget zone, so it must be
    // built after the line above.
    line.job = Job{"Backfilling", true,
                   [words, request](const RunContext& context) {
                     return run_backfill_job(*words, request, context);
                   },
                   summary_sheet()};
    // Tells the runner that this job draws its own progress, the bar in run_backfill_job.
    line.job->own_progress = true;
  });
}

}  // namespace fxcli
