#include "history.hpp"

#include <sqlite3.h>

#include <iostream>
#include <utility>

#include "command.hpp"
#include "fxproduct/demo_history.hpp"
#include "fxproduct/history.hpp"
#include "fxproduct/locations.hpp"
#include "fxproduct/zones.hpp"
#include "fxstore/event_store.hpp"
#include "store_command.hpp"

namespace fxcli {
namespace {

namespace fs = std::filesystem;

void add_surprise_column(Sheet& sheet) {
  sheet.fields = fxproduct::history_fields();
  sheet.table.push_back({"surprise", "Surprise", ""});
}

std::string quoted_list(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names)
    text.append(text.empty() ? "\"" : ", \"").append(name).append("\"");
  return text;
}

}  // namespace

fs::path user_data_folder() {
  return fxproduct::data_folder();
}

Sheet empty_history(const CalendarView& view) {
  Sheet sheet = calendar_sheet({}, view);
  add_surprise_column(sheet);
  return sheet;
}

namespace {

// A file named with --db that is not a store, or whose folder is missing, is the user's
// mistake, not a failed read: it is refused as a usage error.
fxstore::EventStore open_store(const fs::path& file, bool named_by_user) {
  try {
    return fxstore::EventStore(file,
                               {.create_folder = file.parent_path() == fxproduct::data_folder()});
  } catch (const fxstore::StoreError& error) {
    if (named_by_user && (error.code() == SQLITE_NOTADB || error.code() == SQLITE_CANTOPEN))
      throw UsageError(std::string("--db: ") + error.what());
    throw;
  }
}

}  // namespace

fxstore::EventStore open_history_store(const HistoryRequest& request) {
  const fs::path file = request.store_file.value_or(fxproduct::default_store_path(
      request.demo ? fxproduct::StoreKind::demo : fxproduct::StoreKind::live));
  const bool demo_store = request.demo && !request.store_file;
  if (demo_store)
    fs::create_directories(file.parent_path());  // our own data folder
  // Only the data folder is made when missing: a folder typed with --db must exist.
  fxstore::EventStore store = open_store(file, request.store_file.has_value());
  if (const auto& repair = store.repair())
    std::cerr << repair_notice(*repair, file) << std::endl;
  if (demo_store)
    (void)fxproduct::fill_demo_history(
        store, file, fxproduct::today_in(fxproduct::default_page_zone),
        std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
  return store;
}

Sheet read_history(const fxstore::EventStore& store, const HistoryRequest& request) {
  const fxproduct::History history = fxproduct::read_history(
      store, {request.source, request.currency, request.name, request.view});
  if (history.name.empty() && !history.near_names.empty())
    std::cerr << "fxdesk: no stored releases of that name; the nearest names are "
              << quoted_list(history.near_names) << std::endl;

  Sheet sheet = empty_history(request.view);
  sheet.rows = history.rows;
  for (auto& row : sheet.rows) {
    // The terminal table's columns, as for a calendar.
    const fxcore::Value* time = row.find("time");
    row.set("shown_time", time != nullptr && !time->is_absent() ? *time : row.at("time_text"));
    const fxcore::Value& impact = row.at("impact");
    row.set("shown_impact",
            impact.is_text() && impact.text() == "unknown" ? fxcore::Value() : impact);
  }
  return sheet;
}

}  // namespace fxcli
