/*
 * Builds the SQL text for the events table from the shared column arrays and supplies an event's
 * data in two forms: bound to named parameters of a statement, or as an array of optional texts in
 * column order. Because the column lists and the parameter lists come from the same array, they
 * line up by construction. The values do not: a new data column also has to be added to both
 * functions that supply them and to the row reader.
 */
#include "event_rows.hpp"

#include <charconv>
#include <stdexcept>

namespace fxstore::detail {
namespace {

using fxcore::CalendarEvent;

// For "actual" this fills :actual, :actual_value, :actual_unit and :actual_mark, so `name` must be
// the figure's text column.
void bind_figure(Statement& statement, std::string_view name, const fxcore::Figure& figure) {
  const std::string prefix = ":" + std::string(name);
  statement.bind(prefix, std::string_view(figure.text));
  statement.bind(prefix + "_value", figure.value);
  statement.bind(prefix + "_unit", std::string_view(figure.unit));
  statement.bind(prefix + "_mark", fxcore::to_string(figure.mark));
}

// An empty prefix gives the column list "source, page_id, ..." and ":" gives the parameters
// ":source, :page_id, ..." in the same order.
std::string joined(std::string_view prefix) {
  std::string text;
  for (const std::string_view column : event_data_columns) {
    if (!text.empty())
      text += ", ";
    text += prefix;
    text += column;
  }
  return text;
}

}  // namespace

// The order must match `position_of`: id is 0, the data columns are 1 to 23, and `first_seen` to
// `event_key` are 24 to 27.
std::string event_columns() {
  std::string text = "id, " + joined("");
  for (const std::string_view column : event_record_columns) {
    text += ", ";
    text += column;
  }
  return text;
}

// `conflict` becomes part of the statement as it is, so it has to be SQL text and not a value.
std::string insert_event_sql(std::string_view conflict) {
  std::string sql = "INSERT INTO events (" + joined("") +
                    ", event_key, first_seen, last_seen, listed) VALUES (" + joined(":") +
                    ", :event_key, :first_seen, :last_seen, :listed)";
  sql += conflict;
  return sql;
}

// `event_key` and `first_seen` are left out, so a row keeps both through updates. The fixed 1
// lists a gone or imported row again.
std::string update_event_sql() {
  return "UPDATE events SET (" + joined("") + ", last_seen, listed) = (" + joined(":") +
         ", :last_seen, 1) WHERE id = :id";
}

EventRow read_event_row(const Statement& row) {
  return read_event_row_from(row);
}

namespace {

// The shortest text that reads back as the same number.
std::optional<std::string> number_text(std::optional<double> number) {
  if (!number)
    return std::nullopt;
  // The shortest form of a double takes at most 24 characters, so the conversion cannot run out of
  // room and its error code is not read.
  std::array<char, 32> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *number);
  return std::string(buffer.data(), written.ptr);
}

}  // namespace

std::array<std::optional<std::string>, event_data_columns.size()> event_data_texts(
    const CalendarEvent& event) {
  std::array<std::optional<std::string>, event_data_columns.size()> texts;
  const auto set = [&texts](std::string_view column, std::optional<std::string> text) {
    // `position_of` counts the id as 0, hence the 1 taken off: "source" is 1 there and 0 here.
    // Only data columns may be passed, since "id" would give -1 and the record columns lie past
    // the end.
    texts[static_cast<std::size_t>(position_of(column) - 1)] = std::move(text);
  };
  const auto set_figure = [&set](std::string_view name, const fxcore::Figure& figure) {
    const std::string prefix(name);
    set(prefix, figure.text);
    set(prefix + "_value", number_text(figure.value));
    set(prefix + "_unit", figure.unit);
    set(prefix + "_mark", std::string(fxcore::to_string(figure.mark)));
  };
  set("source", std::string(fxcore::to_string(event.source)));
  set("page_id", event.id);
  // A skipped entry stays absent and so means NULL, whereas an empty currency or name is given as
  // empty text.
  if (std::string day = day_text(event.date); !day.empty())
    set("day", std::move(day));
  if (event.time_of_day)
    set("minute", std::to_string(event.time_of_day->count()));
  set("time_text", event.time_text);
  set("currency", event.currency);
  set("country_code", event.country_code);
  set("name", event.name);
  set("impact", std::string(fxcore::to_string(event.impact)));
  set_figure("actual", event.actual);
  set_figure("forecast", event.forecast);
  set_figure("previous", event.previous);
  set("previous_revised_from", event.previous_revised_from);
  set("detail_url", event.detail_url);
  return texts;
}

void bind_event_data(Statement& statement, const CalendarEvent& event) {
  statement.bind(":source", fxcore::to_string(event.source));
  statement.bind(":page_id", std::string_view(event.id));
  // An invalid date has no day text either, so it is stored as NULL like an absent one.
  if (const std::string day = day_text(event.date); day.empty())
    statement.bind_null(statement.parameter(":day"));
  else
    statement.bind(":day", std::string_view(day));
  // Midnight is minute 0, so a missing time needs NULL; the row reader tests for that before it
  // reads the number.
  if (event.time_of_day)
    statement.bind(":minute", static_cast<std::int64_t>(event.time_of_day->count()));
  else
    statement.bind_null(statement.parameter(":minute"));
  statement.bind(":time_text", std::string_view(event.time_text));
  statement.bind(":currency", std::string_view(event.currency));
  statement.bind(":country_code", std::string_view(event.country_code));
  statement.bind(":name", std::string_view(event.name));
  statement.bind(":impact", fxcore::to_string(event.impact));
  bind_figure(statement, "actual", event.actual);
  bind_figure(statement, "forecast", event.forecast);
  bind_figure(statement, "previous", event.previous);
  statement.bind(":previous_revised_from", std::string_view(event.previous_revised_from));
  statement.bind(":detail_url", std::string_view(event.detail_url));
}

}  // namespace fxstore::detail
