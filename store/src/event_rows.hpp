#pragma once

// How an event is written to and read from a row of the events table: one table of columns
// gives the SELECT list, the INSERT and UPDATE column lists and the named parameters.

#include <array>
#include <cstddef>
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

/// Binds `event`'s data to the parameters named after the data columns.
void bind_event_data(Statement& statement, const fxcore::CalendarEvent& event);

}  // namespace fxstore::detail
