// `fxdesk store check|repair|info`: the full check of the event store, its repair, and what it
// holds. Each works on the store the other commands would use (--db, or the user's own; the
// offline demo's without an API key) and never creates one.

#include "store_command.hpp"

#include <system_error>

#include "fxproduct/locations.hpp"
#include "fxproduct/store_facts.hpp"
#include "fxstore/maintenance.hpp"
#include "fxstore/store_address.hpp"

namespace fxcli {
namespace {

namespace fs = std::filesystem;

// A store named on the command line wins over the default, in the demo as well.
fs::path store_of(const RunContext& context) {
  if (context.store_file)
    return *context.store_file;
  return fxproduct::default_store_path(context.demo ? fxproduct::StoreKind::demo
                                                    : fxproduct::StoreKind::live);
}

// These commands look at a store; they never make one where there is none.
fs::path existing_store(const RunContext& context) {
  // A store addressed as a database is tested by opening it through the full check, while a file
  // is looked up in the file system.
  fs::path path = store_of(context);
  if (fxstore::names_database(path.native())) {
    (void)fxstore::check_store(path);  // refuses a database without a store, writing nothing
    return path;
  }
  // With an error code `exists` does not throw; a path that cannot be examined counts as not there
  // and gets the same message.
  std::error_code error;
  if (!fs::exists(path, error))
    throw std::runtime_error("there is no event store at " + path.string());
  return path;
}

// Makes a sheet without rows from pairs of field and heading. Fields and table columns come out in
// the same order, so the terminal table shows each field, none of them coloured.
Sheet sheet_of(const std::vector<std::pair<std::string, std::string>>& columns) {
  Sheet sheet;
  for (auto& [field, heading] : columns) {
    sheet.fields.push_back(field);
    sheet.table.push_back({field, heading, ""});
  }
  return sheet;
}

// The names come from the product layer, which also fills the row in `store_info`, so there is no
// second list to keep in step here.
Sheet info_sheet() {
  std::vector<std::pair<std::string, std::string>> columns;
  for (const fxproduct::StoreFactName& name : fxproduct::store_fact_names())
    columns.emplace_back(name.field, name.heading);
  return sheet_of(columns);
}

// The fields must match, in name and order, those of the row `store_check` builds.
Sheet check_sheet() {
  return sheet_of({{"path", "Store"}, {"layout", "Layout"}, {"result", "Result"}});
}

Sheet repair_sheet() {
  return sheet_of({{"path", "Store"},
                   {"result", "Result"},
                   {"problem", "Problem found"},
                   {"events_recovered", "Events recovered"},
                   {"damaged_file", "Damaged file kept as"}});
}

JobResult store_info(const RunContext& context) {
  const fs::path path = existing_store(context);
  const fxstore::EventStore store(path, {.create_folder = false});
  JobResult result{info_sheet(), {}};
  // Opening a store can repair it, even for a command that only reports. The notice travels in the
  // job's note instead of being printed here.
  if (const auto& repair = store.repair())
    result.note = repair_notice(*repair, path) + "\n";
  result.sheet.rows.push_back(fxproduct::store_facts(store.info()));
  return result;
}

// Damage is reported by throwing, so a sheet comes back only for a sound store, with a single row.
JobResult store_check(const RunContext& context) {
  const fs::path path = existing_store(context);
  const fxstore::CheckResult check = fxstore::check_store(path);
  if (!check.problems.empty()) {
    std::string message =
        "the event store " + path.string() + " failed the full check: " + check.problems.front();
    // Only the first problem is quoted: with three found, the message ends its list with "(and 2
    // more)".
    if (check.problems.size() > 1)
      message += " (and " + std::to_string(check.problems.size() - 1) + " more)";
    throw std::runtime_error(message + "; fxdesk store repair mends it");
  }
  JobResult result{check_sheet(), {}};
  result.sheet.rows.push_back({{"path", fxcore::Value(path.string())},
                               {"layout", fxcore::Value(check.layout)},
                               {"result", fxcore::Value("sound")}});
  return result;
}

JobResult store_repair(const RunContext& context) {
  const fs::path path = existing_store(context);
  const std::optional<fxstore::Repair> repair = fxstore::repair_store(path);
  JobResult result{repair_sheet(), {}};
  fxcore::Record row{{"path", fxcore::Value(path.string())}};
  // No repair in the result means there was nothing to mend. The other fields are still set, to
  // absent values, so that the row has the same fields as the sheet in either case.
  if (!repair) {
    row.set("result", fxcore::Value("sound"));
    row.set("problem", fxcore::Value());
    row.set("events_recovered", fxcore::Value());
    row.set("damaged_file", fxcore::Value());
  } else {
    // The order of the tests matters: an in-place rebuild is named as such whatever
    // `every_event_kept` says, and "recovered" is left for a copy that could not keep each event.
    row.set("result", fxcore::Value(repair->rebuilt_in_place   ? "indexes rebuilt"
                                    : repair->every_event_kept ? "copied"
                                                               : "recovered"));
    row.set("problem", fxcore::Value(repair->problem));
    // A rebuild in place copies no events into a new store, so the count is left absent instead of
    // showing a number.
    row.set("events_recovered",
            repair->rebuilt_in_place ? fxcore::Value() : fxcore::Value(repair->events_recovered));
    row.set("damaged_file", repair->set_aside ? fxcore::Value(repair->set_aside->moved_to.string())
                                              : fxcore::Value());
    result.note = repair_notice(*repair, path) + "\n";
  }
  result.sheet.rows.push_back(std::move(row));
  return result;
}

// Registers one subcommand whose callback only records the job; nothing touches the store while
// the command line is parsed. `line` is captured by reference and `name` as a bare pointer, so
// both must live until parsing is over; the callers pass string literals. `empty` builds the sheet
// without rows and is called when the subcommand is chosen, not at registration.
void add_store_subcommand(CommandLine& line, CLI::App& store, const char* name,
                          const char* description, JobResult (*run)(const RunContext&),
                          Sheet (*empty)()) {
  CLI::App* command = store.add_subcommand(name, description);
  command->callback([&line, name, run, empty] {
    line.job = Job{std::string("The event store: ") + name, false, run, empty()};
  });
}

}  // namespace

// Ends without a line break, which the callers add themselves.
std::string repair_notice(const fxstore::Repair& repair, const fs::path& store) {
  return "fxdesk: " + fxstore::describe(repair, store);
}

void add_store_command(CommandLine& line) {
  CLI::App* store = line.app.add_subcommand(
      "store", "The event store: its full check, its repair and what it holds");
  // Exactly one subcommand has to follow, so a bare `fxdesk store` is a usage error.
  store->require_subcommand(1);
  store->footer(
      "The store is --db FILE, or events.sqlite in $XDG_DATA_HOME/fxdesk (the offline demo's "
      "demo-events.sqlite without an API key). Exit codes: 0 done (or sound), 1 damage found or "
      "the store unusable, 2 a usage error.\n\n"
      "Example:\n  fxdesk store check --db events.sqlite");
  // Each subcommand is paired with the function that also starts its result sheet, so the empty
  // sheet and the real one have the same columns.
  add_store_subcommand(line, *store, "check", "Run the full integrity check; nothing is changed",
                       store_check, check_sheet);
  add_store_subcommand(line, *store, "repair",
                       "Mend damage: indexes rebuilt in place, or the readable events copied "
                       "into a fresh store and the damaged file kept beside it",
                       store_repair, repair_sheet);
  add_store_subcommand(line, *store, "info",
                       "The store's path, layout, size, events, oldest and newest day and last "
                       "save",
                       store_info, info_sheet);
}

}  // namespace fxcli
