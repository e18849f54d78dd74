#pragma once

// How an event is written to and read from a row of the events table: one table of columns
// gives the SELECT list, the INSERT and UPDATE column lists and the named parameters.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "event_fields.hpp"
#include "sqlite.hpp"

namespace fxstore::detail {

/// The columns of an event's data, each bound as the parameter of its name (":day").
inline constexpr std::array<std::string_view, 23> event_data_columns = {"source",
                                                                        "page_id",
                                                                        "day",
                                                                        "minute",
                                                                        "time_text",
                                                                        "currency",
                                                                        "country_code",
                                                                        "name",
                                                                        "impact",
                                                                        "actual",
                                                                        "actual_value",
                                                                        "actual_unit",
                                                                        "actual_mark",
                                                                        "forecast",
                                                                        "forecast_value",
                                                                        "forecast_unit",
                                                                        "forecast_mark",
                                                                        "previous",
                                                                        "previous_value",
                                                                        "previous_unit",
                                                                        "previous_mark",
                                                                        "previous_revised_from",
                                                                        "detail_url"};

/// What `read_event_row` reads: the id, the data columns, then these.
inline constexpr std::array<std::string_view, 4> event_record_columns = {"first_seen", "last_seen",
                                                                         "listed", "event_key"};

/// "id, source, page_id, ..., event_key": the columns `read_event_row` reads, in its order.
[[nodiscard]] std::string event_columns();

/// "INSERT INTO events (...) VALUES (:source, ...)" for the data columns and the record's
/// `event_key`, `first_seen`, `last_seen` and `listed`, followed by `conflict`.
[[nodiscard]] std::string insert_event_sql(std::string_view conflict);

/// "UPDATE events SET (...) = (:source, ..., :last_seen, 1) WHERE id = :id".
[[nodiscard]] std::string update_event_sql();

/// Reads the row a statement selecting `event_columns()` stands on.
[[nodiscard]] EventRow read_event_row(const Statement& statement);

// Reading a row of any database: `Row` gives text(column), integer(column), real(column) and
// is_null(column), columns counted from 0 in the order of `event_columns()`.

inline fxcore::Outcome outcome_from_text(std::string_view text) noexcept {
  if (text == fxcore::to_string(fxcore::Outcome::better))
    return fxcore::Outcome::better;
  if (text == fxcore::to_string(fxcore::Outcome::worse))
    return fxcore::Outcome::worse;
  return fxcore::Outcome::none;
}

// A figure takes four columns: text, value, unit, mark, named after it ("actual",
// "actual_value", "actual_unit", "actual_mark").
template <class Row>
fxcore::Figure read_figure(const Row& row, int column) {
  fxcore::Figure figure;
  figure.text = row.text(column);
  figure.value = row.real(column + 1);
  figure.unit = row.text(column + 2);
  figure.mark = outcome_from_text(row.text(column + 3));
  return figure;
}

inline std::chrono::sys_seconds seconds_at(std::int64_t count) {
  return std::chrono::sys_seconds{std::chrono::seconds{count}};
}

// The position of `column` in what `event_columns()` selects.
constexpr int position_of(std::string_view column) {
  if (column == "id")
    return 0;
  for (std::size_t index = 0; index < event_data_columns.size(); ++index) {
    if (event_data_columns[index] == column)
      return static_cast<int>(index) + 1;
  }
  for (std::size_t index = 0; index < event_record_columns.size(); ++index) {
    if (event_record_columns[index] == column)
      return static_cast<int>(event_data_columns.size() + index) + 1;
  }
  throw std::logic_error("no such column");
}

template <class Row>
EventRow read_event_row_from(const Row& row) {
  EventRow result;
  result.id = row.integer(position_of("id"));
  fxcore::CalendarEvent& event = result.stored.event;
  event.source = source_from_text(row.text(position_of("source")));
  event.id = row.text(position_of("page_id"));
  event.date = day_from_text(row.text(position_of("day")));
  if (constexpr int minute = position_of("minute"); !row.is_null(minute))
    event.time_of_day = std::chrono::minutes{row.integer(minute)};
  event.time_text = row.text(position_of("time_text"));
  event.currency = row.text(position_of("currency"));
  event.country_code = row.text(position_of("country_code"));
  event.name = row.text(position_of("name"));
  event.impact = fxcore::impact_from_string(row.text(position_of("impact")));
  event.actual = read_figure(row, position_of("actual"));
  event.forecast = read_figure(row, position_of("forecast"));
  event.previous = read_figure(row, position_of("previous"));
  event.previous_revised_from = row.text(position_of("previous_revised_from"));
  event.detail_url = row.text(position_of("detail_url"));
  result.stored.first_seen = seconds_at(row.integer(position_of("first_seen")));
  result.stored.last_seen = seconds_at(row.integer(position_of("last_seen")));
  constexpr int listed = position_of("listed");
  result.listing = row.is_null(listed)        ? Listing::imported
                   : row.integer(listed) != 0 ? Listing::listed
                                              : Listing::gone;
  result.stored.gone = result.listing == Listing::gone;
  result.key = row.text(position_of("event_key"));
  return result;
}

/// An event's data as texts in the order of `event_data_columns`, absent for NULL: what a
/// database taking its parameters as text is given.
[[nodiscard]] std::array<std::optional<std::string>, event_data_columns.size()> event_data_texts(
    const fxcore::CalendarEvent& event);

/// Binds `event`'s data to the parameters named after the data columns.
void bind_event_data(Statement& statement, const fxcore::CalendarEvent& event);

}  // namespace fxstore::detail
