/*
 * Gathers the past releases of one indicator and turns them into display rows, each with the
 * actual's difference from the forecast. The store is first asked for the exact currency and name.
 * If that finds nothing, the indicators held for the source are searched ignoring ASCII case, and
 * a match is read again under its stored spelling. Without a match the result has no rows, only
 * near names to suggest.
 */
#include "fxproduct/history.hpp"

#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>

#include "near_names.hpp"
#include "surprise/figure_decimals.hpp"

namespace fxproduct {
namespace {

using namespace std::chrono;

// Folds only A to Z, by adding 32 ('A' 65 becomes 'a' 97); other bytes, such as those of accented
// letters, must match exactly.
bool same_ignoring_case(std::string_view left, std::string_view right) {
  if (left.size() != right.size())
    return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(left[i]) != lower(right[i]))
      return false;
  }
  return true;
}

// Every indicator of `source` the store holds, as (currency, name).
std::set<std::pair<std::string, std::string>> stored_indicators(const fxstore::EventStore& store,
                                                                fxcore::EventSource source) {
  const fxstore::Period all_days{source, 1900y / January / 1, 2199y / December / 31};
  std::set<std::pair<std::string, std::string>> indicators;
  for (const auto& stored : store.events(all_days))
    indicators.emplace(stored.event.currency, stored.event.name);
  return indicators;
}

}  // namespace

// The calendar's row fields with "surprise" last. The key must stay the one read_history sets on
// its rows. The list is built on the first call and lives on, so the reference stays valid.
const std::vector<std::string>& history_fields() {
  static const std::vector<std::string> fields = [] {
    std::vector<std::string> names = event_row_fields();
    names.emplace_back("surprise");
    return names;
  }();
  return fields;
}

std::optional<double> surprise(const fxcore::Figure& actual, const fxcore::Figure& forecast) {
  if (!actual.value || !forecast.value || actual.unit != forecast.unit)
    return std::nullopt;
  // Rounding to the finer of the two precisions removes binary noise: 0.3 - 0.1 comes out as
  // 0.19999999999999998, and one decimal makes it 0.2. Nine decimals is the ceiling.
  const int decimals = std::min(std::max(decimals_of(actual), decimals_of(forecast)), 9);
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round((*actual.value - *forecast.value) * scale) / scale;
  return rounded == 0.0 ? 0.0 : rounded;  // no "-0"
}

History read_history(const fxstore::EventStore& store, const HistoryRequest& request) {
  if (request.name.empty())
    throw std::invalid_argument("the indicator's name is empty");
  History history;
  std::vector<fxstore::StoredEvent> releases =
      store.history(request.source, request.currency, request.name);
  if (!releases.empty()) {
    history.currency = request.currency;
    history.name = request.name;
  } else {
    const auto indicators = stored_indicators(store, request.source);
    std::vector<std::string> names_of_currency;
    for (const auto& [currency, name] : indicators) {
      if (!request.currency.empty() && !same_ignoring_case(currency, request.currency))
        continue;
      // The set is sorted by currency, then name, so the first match wins: with no currency asked,
      // "cpi" held for both EUR and USD resolves to EUR.
      if (history.name.empty() && same_ignoring_case(name, request.name)) {
        history.currency = currency;
        history.name = name;
      }
      names_of_currency.push_back(name);
    }
    if (history.name.empty()) {
      history.near_names = nearest_names(request.name, names_of_currency, 5);
      return history;
    }
    releases = store.history(request.source, history.currency, history.name);
  }

  // Works on a copy, so the request keeps its filters while the rows are built with no currency,
  // impact or day limits.
  CalendarView view = request.view;
  view.currencies.clear();
  view.lowest_impact.reset();
  view.first_day.reset();
  view.last_day.reset();
  if (request.source == fxcore::EventSource::fx_street)
    view.page_zone = view.display_zone;  // the widget was asked in the zone shown
  for (const auto& stored : releases) {
    const fxcore::CalendarEvent& event = stored.event;
    fxcore::Record row = event_row(event, shown_time(event, view), view);
    const auto difference = surprise(event.actual, event.forecast);
    // Sets an empty value when the figures do not compare, so the field is present in each row.
    row.set("surprise", difference ? fxcore::Value(*difference) : fxcore::Value());
    history.rows.push_back(std::move(row));
  }
  return history;
}

}  // namespace fxproduct
