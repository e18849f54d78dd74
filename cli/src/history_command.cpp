// `fxdesk history EVENT --currency CODE`: an indicator's stored releases.

#include <algorithm>

#include "calendar_options.hpp"
#include "command.hpp"
#include "fxproduct/surprise.hpp"
#include "fxstore/event_store.hpp"
#include "history.hpp"
#include "option_checks.hpp"
#include "whitespace.hpp"

namespace fxcli {
namespace {

// The surprise figures beside "surprise" (the deviation): its size against the forecast and
// against the indicator's earlier deviations; empty where undefined. "surprise" stays the
// last field, where scripts written before found it.
void add_surprise_columns(Sheet& sheet) {
  // Inserting before "surprise" gives ..., surprise_percent, standardised_surprise, surprise. The
  // table columns are appended instead, so there the new figures follow "Surprise".
  auto at = std::find(sheet.fields.begin(), sheet.fields.end(), "surprise");
  sheet.fields.insert(at, {"surprise_percent", "standardised_surprise"});
  sheet.table.push_back({"surprise_percent", "Surprise %", ""});
  sheet.table.push_back({"standardised_surprise", "Std. surprise", ""});
}

// The rows of `sheet`, one indicator's releases as the store gives them, with the surprise
// figures measured on the same releases.
void add_surprise_figures(Sheet& sheet, const fxstore::EventStore& store,
                          const HistoryRequest& request) {
  // Done before the check for rows, so an indicator without releases still has the same fields as
  // `empty_history_with_surprises`.
  add_surprise_columns(sheet);
  if (sheet.rows.empty())
    return;
  // The first row speaks for the whole sheet, which holds one indicator. Currency and name are
  // taken as the rows carry them, not as the request spelled them; a missing or non-text field
  // gives an empty string.
  const auto text_of = [&first = sheet.rows.front()](std::string_view field) {
    const fxcore::Value* value = first.find(field);
    const std::string* text = value != nullptr ? value->if_text() : nullptr;
    return text != nullptr ? *text : std::string();
  };
  // A second read of the same store: the sheet's rows hold display values, while `surprises_of`
  // works on calendar events.
  const auto releases = store.history(request.source, text_of("currency"), text_of("event"));
  std::vector<fxcore::CalendarEvent> events;
  events.reserve(releases.size());
  for (const auto& stored : releases)
    events.push_back(stored.event);
  const std::vector<fxproduct::Surprise> surprises = fxproduct::surprises_of(events);
  // An undefined figure becomes an absent value, not 0, which would read as a release exactly on
  // forecast.
  const auto number = [](const std::optional<double>& value) {
    return value ? fxcore::Value(*value) : fxcore::Value();
  };
  for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
    // Figures are paired with rows by index, which relies on both being in the same order. If the
    // counts differ, no pairing can be relied on and both columns stay absent in each row.
    const bool measured = surprises.size() == sheet.rows.size();
    sheet.rows[i].set("surprise_percent",
                      measured ? number(surprises[i].percent) : fxcore::Value());
    sheet.rows[i].set("standardised_surprise",
                      measured ? number(surprises[i].standardised) : fxcore::Value());
  }
}

// Its fields are what the row options are checked against before the job runs, so they must stay
// the same as those `add_surprise_figures` produces.
Sheet empty_history_with_surprises(const CalendarView& view) {
  Sheet sheet = empty_history(view);
  add_surprise_columns(sheet);
  return sheet;
}

}  // namespace

void add_history_command(CommandLine& line) {
  CLI::App* history =
      line.app.add_subcommand("history", "An indicator's stored releases, oldest first");
  history->fallthrough();
  history->footer(
      "Releases are stored as calendar commands fetch them; without an API key the offline demo "
      "source's store is read, with two years of its past releases.\n\n"
      "Example:\n  fxdesk history \"CPI m/m\" --currency USD --format csv");
  // Parsing writes to these after this function has returned; the shared pointers copied into the
  // callback keep them alive until then.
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
    // `required()` is met by a quoted blank such as "  ", so blank names are refused here, while
    // the line is still being parsed.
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
                     const fxstore::EventStore store = open_history_store(request);
                     Sheet sheet = read_history(store, request);
                     add_surprise_figures(sheet, store, request);
                     return JobResult{std::move(sheet), {}};
                   },
                   empty_history_with_surprises(request.view)};
  });
}

}  // namespace fxcli
