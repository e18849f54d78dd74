#pragma once

// An event as the store holds it and the fields whose changes it records: plain values and
// text, with nothing of the database, so that change detection can be tried without one.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fxcore/calendar_event.hpp"
#include "fxstore/change.hpp"
#include "fxstore/event_store.hpp"

namespace fxstore::detail {

/// Whether the latest save of an event's day listed it.
enum class Listing : std::uint8_t { imported, listed, gone };

/// One row of the events table.
struct EventRow {
  std::int64_t id = 0;
  std::string key;
  StoredEvent stored;
  Listing listing = Listing::imported;
};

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
