#pragma once

// How an event is written to and read from a row of the events table, and the fields whose
// changes the store records.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fxcore/calendar_event.hpp"
#include "fxstore/change.hpp"
#include "fxstore/event_store.hpp"
#include "sqlite.hpp"

namespace fxstore::detail {

/// The columns `read_event_row` reads, in its order; select them as `event_columns`.
inline constexpr std::string_view event_columns =
    "id, source, page_id, day, minute, time_text, currency, country_code, name, impact, "
    "actual, actual_value, actual_unit, actual_mark, "
    "forecast, forecast_value, forecast_unit, forecast_mark, "
    "previous, previous_value, previous_unit, previous_mark, "
    "previous_revised_from, detail_url, first_seen, last_seen, listed, event_key";

/// The columns `bind_event_data` binds, in its order, as parameters 1 to
/// `event_data_column_count` of an INSERT or UPDATE.
inline constexpr std::string_view event_data_columns =
    "source, page_id, day, minute, time_text, currency, country_code, name, impact, "
    "actual, actual_value, actual_unit, actual_mark, "
    "forecast, forecast_value, forecast_unit, forecast_mark, "
    "previous, previous_value, previous_unit, previous_mark, "
    "previous_revised_from, detail_url";
inline constexpr int event_data_column_count = 23;

/// Whether the latest save of an event's day listed it.
enum class Listing : std::uint8_t { imported, listed, gone };

/// One row of the events table.
struct EventRow {
  std::int64_t id = 0;
  std::string key;
  StoredEvent stored;
  Listing listing = Listing::imported;
};

/// Reads the row a statement selecting `event_columns` stands on.
[[nodiscard]] EventRow read_event_row(const Statement& statement);

/// Binds `event`'s data columns to parameters 1 to `event_data_column_count`.
void bind_event_data(Statement& statement, const fxcore::CalendarEvent& event);

/// "2026-03-11"; empty for an absent or invalid day.
[[nodiscard]] std::string day_text(const std::optional<std::chrono::year_month_day>& day);
/// The day `text` names as `day_text` writes it; absent otherwise.
[[nodiscard]] std::optional<std::chrono::year_month_day> day_from_text(std::string_view text);

/// The source `text` names as `fxcore::to_string` writes it.
[[nodiscard]] fxcore::EventSource source_from_text(std::string_view text) noexcept;

/// A field of an event whose every change the store records as a revision.
struct TrackedField {
  std::string_view name;
  /// The change a front end is told about; none for fields only kept in the revisions.
  std::optional<ChangeKind> kind;
  std::string (*text)(const fxcore::CalendarEvent&);
};

/// Every tracked field. Numbers and units are read from a figure's text, so its text stands for
/// all three.
[[nodiscard]] std::span<const TrackedField> tracked_fields() noexcept;

/// The field name of an event's presence in its period: "listed".
inline constexpr std::string_view listed_field = "listed";
inline constexpr std::string_view listed_text = "listed";
inline constexpr std::string_view gone_text = "gone";

/// The change a revision of `field` from `old_text` to `new_text` stands for, if any.
[[nodiscard]] std::optional<ChangeKind> change_kind_of(std::string_view field,
                                                       std::string_view old_text,
                                                       std::string_view new_text) noexcept;

}  // namespace fxstore::detail
