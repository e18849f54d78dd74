#include "history.hpp"

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "fxdemo/history.hpp"
#include "fxstore/event_store.hpp"
#include "kelo/calendar_events.hpp"

namespace fxcli {
namespace {

namespace fs = std::filesystem;

void add_surprise(Sheet& sheet) {
  sheet.fields.emplace_back("surprise");
  for (auto& row : sheet.rows) {
    const fxcore::Value* actual = row.find("actual_value");
    const fxcore::Value* forecast = row.find("forecast_value");
    if (actual != nullptr && forecast != nullptr && actual->is_floating() &&
        forecast->is_floating())
      row.set("surprise", actual->floating() - forecast->floating());
    else
      row.set("surprise", fxcore::Value());
  }
  sheet.table.push_back({"surprise", "Surprise", ""});
}

// The demo's two years of releases of both sources, up to yesterday.
void fill_with_demo_releases(fxstore::EventStore& store) {
  const auto today = kelo::local_today();
  const auto now =
      std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
  for (const auto source : {fxcore::EventSource::forex_factory, fxcore::EventSource::fx_street})
    store.import_releases(fxdemo::two_years_of_releases(source, today), now);
}

}  // namespace

fs::path user_data_folder() {
  if (const char* data_home = std::getenv("XDG_DATA_HOME");
      data_home != nullptr && fs::path(data_home).is_absolute())
    return fs::path(data_home) / "fxdesk";
  if (const char* home = std::getenv("HOME"); home != nullptr && fs::path(home).is_absolute())
    return fs::path(home) / ".local" / "share" / "fxdesk";
  throw std::runtime_error("no data folder: neither XDG_DATA_HOME nor HOME is set");
}

Sheet empty_history(const CalendarView& view) {
  Sheet sheet = calendar_sheet({}, view);
  add_surprise(sheet);
  return sheet;
}

Sheet read_history(const HistoryRequest& request) {
  const fs::path file = request.store_file.value_or(
      user_data_folder() / (request.demo ? demo_store_file_name : store_file_name));
  const bool fresh = !fs::exists(file);
  fxstore::EventStore store(file);
  if (request.demo && !request.store_file && fresh)
    fill_with_demo_releases(store);

  fxcore::CalendarEvents releases;
  for (auto& stored : store.history(request.source, request.currency, request.name))
    releases.push_back(std::move(stored.event));
  CalendarView view = request.view;
  if (request.source == fxcore::EventSource::fx_street)
    view.page_zone = view.display_zone;  // the widget was asked in the zone shown
  Sheet sheet = calendar_sheet(releases, view);
  add_surprise(sheet);
  return sheet;
}

}  // namespace fxcli
