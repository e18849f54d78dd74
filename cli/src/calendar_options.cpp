/*
 * Defines the period, filter, zone and source options and turns them into the values a calendar
 * request needs. Most options write into a shared object that view_options has filled from the
 * settings, so an option left out keeps the setting. Once parsing is done, a command's callback
 * calls view() and period() for the typed values. The form of each text is checked during parsing,
 * which leaves period() to check what needs both dates of a range.
 */
#include "calendar_options.hpp"

#include "command.hpp"
#include "fxproduct/zones.hpp"
#include "option_checks.hpp"
#include "time_zones.hpp"

namespace fxcli {
namespace {

// Adds one period under `parent`. The kind is set in the callback, which runs for the chosen
// subcommand, so the periods can share one options object. The fallthrough lets the parent's
// options follow the period, as in "week --tz Europe/London".
CLI::App* period_command(CLI::App& parent, const char* name, const char* description,
                         const std::string& example, const std::shared_ptr<PeriodOptions>& options,
                         Period::Kind kind) {
  CLI::App* command = parent.add_subcommand(name, description);
  command->footer("Example:\n  fxdesk " + parent.get_name() + " " + example);
  command->fallthrough();
  command->callback([options, kind] { options->kind = kind; });
  return command;
}

}  // namespace

CalendarView ViewOptions::view() const {
  CalendarView view;
  view.currencies.insert(currencies.begin(), currencies.end());
  // `unknown` stands for no filter and leaves `lowest_impact` empty.
  if (impact != fxcore::Impact::unknown)
    view.lowest_impact = impact;
  // The system's zone is looked up here, and just when neither --tz nor the settings gave one.
  view.display_zone = zone.empty() ? system_zone() : zone;
  view.page_zone = page_zone;
  return view;
}

Period PeriodOptions::period() const {
  Period period;
  period.kind = kind;
  period.next = next;
  // Week and month share the text `of` but read it differently: a week takes any day in it, a
  // month takes YYYY-MM. An empty text leaves `period.of` unset, and `kind` and `next` alone tell
  // the period.
  if (kind == Period::Kind::week && !of.empty())
    period.of = parse_date(of);
  if (kind == Period::Kind::month && !of.empty())
    period.of = parse_month(of);
  if (kind == Period::Kind::range) {
    period.from = parse_date(from);
    period.to = parse_date(to);
    using std::chrono::sys_days;
    // Both ends count, hence the + 1: 2026-03-02 to 2026-03-13 is 12 days and a single day is 1.
    // An end one day before the start gives 0 and is refused.
    const auto length = (sys_days(period.to) - sys_days(period.from)).count() + 1;
    if (length < 1)
      throw UsageError("range: the range ends before it starts");
    if (length > longest_range_days)
      throw UsageError("range: a range spans at most " + std::to_string(longest_range_days) +
                       " days");
  }
  return period;
}

// The defaults must be in place before parsing, since the options overwrite these same fields.
// `impact_given` is not set here, so a level from the settings can be told from one typed as
// --impact.
std::shared_ptr<ViewOptions> view_options(const fxproduct::Settings& settings) {
  auto options = std::make_shared<ViewOptions>();
  if (settings.currencies)
    options->currencies.assign(settings.currencies->begin(), settings.currencies->end());
  options->impact = settings.impact.value_or(fxcore::Impact::unknown);
  options->zone = settings.zone.value_or("");
  options->page_zone = std::string(fxproduct::default_page_zone);
  return options;
}

void add_period_commands(CLI::App& parent, const std::shared_ptr<PeriodOptions>& options) {
  using Kind = Period::Kind;
  period_command(parent, "today", "Today's events", "today --impact high", options, Kind::today);
  period_command(parent, "tomorrow", "Tomorrow's events", "tomorrow --currency USD,EUR", options,
                 Kind::tomorrow);
  period_command(parent, "yesterday", "Yesterday's events", "yesterday --format json", options,
                 Kind::yesterday);
  CLI::App* week = period_command(parent, "week", "This week's events (Sunday to Saturday)",
                                  "week --of 2026-03-05 --tz Europe/London", options, Kind::week);
  CLI::Option* week_next = week->add_flag("--next", options->next, "Next week");
  // --of and --next exclude each other, because each picks the week on its own; the month below
  // does the same.
  week->add_option("--of", options->of, "The week holding DATE")
      ->type_name("YYYY-MM-DD")
      ->check(day_text())
      ->excludes(week_next);
  CLI::App* month = period_command(parent, "month", "This month's events",
                                   "month --of 2026-03 --format csv", options, Kind::month);
  CLI::Option* month_next = month->add_flag("--next", options->next, "Next month");
  month->add_option("--of", options->of, "The month YYYY-MM")
      ->type_name("YYYY-MM")
      ->check(month_text())
      ->excludes(month_next);
  CLI::App* range =
      period_command(parent, "range", "The events from FROM to TO, both included",
                     "range 2026-03-02 2026-03-13 --currency GBP", options, Kind::range);
  // Names without dashes make these positional: the first day comes first, and both are required,
  // so period() has two dates to parse.
  range->add_option("from", options->from, "First day")
      ->type_name("YYYY-MM-DD")
      ->check(day_text())
      ->required();
  range->add_option("to", options->to, "Last day")
      ->type_name("YYYY-MM-DD")
      ->check(day_text())
      ->required();
}

void add_filter_options(CLI::App& command, const std::shared_ptr<ViewOptions>& options) {
  // A list given here replaces the one from the settings. The delimiter splits "USD,EUR" in two
  // before each code is transformed.
  command.add_option("--currency", options->currencies, "Keep these currencies only: USD,EUR")
      ->delimiter(',')
      ->type_name("CODES")
      ->transform(currency_code());
  // Uses a function, not a bound variable, because it must also record that the level was typed;
  // the calendar command refuses a typed level for FX Street but drops one from the settings.
  command
      .add_option_function<fxcore::Impact>(
          "--impact",
          [options](const fxcore::Impact& impact) {
            options->impact = impact;
            options->impact_given = true;
          },
          "Keep high only, or medium and high (default: all, or the settings file's)")
      ->type_name("high|medium")
      ->transform(choice_of<fxcore::Impact>(
          {{"high", fxcore::Impact::high}, {"medium", fxcore::Impact::medium}}));
}

// Both options write straight into the shared texts. Without --tz an empty `zone` stays empty, and
// view() then takes the system's zone.
void add_zone_options(CLI::App& command, const std::shared_ptr<ViewOptions>& options) {
  command
      .add_option("--tz", options->zone,
                  "Show times in ZONE (e.g. Europe/London); the settings file's or the system's "
                  "zone by default")
      ->type_name("ZONE")
      ->check(zone_name());
  command
      .add_option("--page-tz", options->page_zone,
                  "The zone Forex Factory pages write their times in (default America/New_York)")
      ->type_name("ZONE")
      ->check(zone_name());
}

// Writes the default into `source` at once, so it holds a valid site even when --source is not
// given; the option's function replaces it during parsing.
void add_source_option(CLI::App& command, const std::shared_ptr<fxcore::EventSource>& source,
                       const fxproduct::Settings& settings) {
  *source = settings.source.value_or(fxcore::EventSource::forex_factory);
  command
      .add_option_function<fxcore::EventSource>(
          "--source", [source](const fxcore::EventSource& chosen) { *source = chosen; },
          "ff (Forex Factory, the default unless the settings file names another) or fxstreet")
      ->type_name("ff|fxstreet")
      ->transform(choice_of<fxcore::EventSource>({{"ff", fxcore::EventSource::forex_factory},
                                                  {"fxstreet", fxcore::EventSource::fx_street}}));
}

}  // namespace fxcli
