#include "event_rows.hpp"

#include <stdexcept>

namespace fxstore::detail {
namespace {

using fxcore::CalendarEvent;
using fxcore::Outcome;

Outcome outcome_from_text(std::string_view text) noexcept {
  if (text == fxcore::to_string(Outcome::better))
    return Outcome::better;
  if (text == fxcore::to_string(Outcome::worse))
    return Outcome::worse;
  return Outcome::none;
}

// A figure takes four columns: text, value, unit, mark, named after it ("actual",
// "actual_value", "actual_unit", "actual_mark").
fxcore::Figure read_figure(const Statement& row, int column) {
  fxcore::Figure figure;
  figure.text = row.text(column);
  figure.value = row.real(column + 1);
  figure.unit = row.text(column + 2);
  figure.mark = outcome_from_text(row.text(column + 3));
  return figure;
}

void bind_figure(Statement& statement, std::string_view name, const fxcore::Figure& figure) {
  const std::string prefix = ":" + std::string(name);
  statement.bind(prefix, std::string_view(figure.text));
  statement.bind(prefix + "_value", figure.value);
  statement.bind(prefix + "_unit", std::string_view(figure.unit));
  statement.bind(prefix + "_mark", fxcore::to_string(figure.mark));
}

std::chrono::sys_seconds seconds_at(std::int64_t count) {
  return std::chrono::sys_seconds{std::chrono::seconds{count}};
}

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

}  // namespace

std::string event_columns() {
  std::string text = "id, " + joined("");
  for (const std::string_view column : event_record_columns) {
    text += ", ";
    text += column;
  }
  return text;
}

std::string insert_event_sql(std::string_view conflict) {
  std::string sql = "INSERT INTO events (" + joined("") +
                    ", event_key, first_seen, last_seen, listed) VALUES (" + joined(":") +
                    ", :event_key, :first_seen, :last_seen, :listed)";
  sql += conflict;
  return sql;
}

std::string update_event_sql() {
  return "UPDATE events SET (" + joined("") + ", last_seen, listed) = (" + joined(":") +
         ", :last_seen, 1) WHERE id = :id";
}

EventRow read_event_row(const Statement& row) {
  EventRow result;
  result.id = row.integer(position_of("id"));
  CalendarEvent& event = result.stored.event;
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

void bind_event_data(Statement& statement, const CalendarEvent& event) {
  statement.bind(":source", fxcore::to_string(event.source));
  statement.bind(":page_id", std::string_view(event.id));
  if (const std::string day = day_text(event.date); day.empty())
    statement.bind_null(statement.parameter(":day"));
  else
    statement.bind(":day", std::string_view(day));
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
