/*
 * Turns an event into the texts that change detection compares, one per entry of a fixed table
 * that pairs a field's name with its reader and the change it reports. The same table later maps a
 * revision's field name back to its kind of change, so both directions agree. Presence in the
 * listing is not in the table and is handled apart. Days and sources also get their text forms
 * here, with the matching readers.
 */
#include "event_fields.hpp"

#include <array>
#include <charconv>

namespace fxstore::detail {
namespace {

using fxcore::CalendarEvent;

std::string time_of(const CalendarEvent& event) {
  return event.time_text;
}
// An absent date reads as empty text, so an event that gains one is compared as "" against
// "2026-03-11".
std::string date_of(const CalendarEvent& event) {
  return day_text(event.date);
}
std::string impact_of(const CalendarEvent& event) {
  return std::string(fxcore::to_string(event.impact));
}
std::string actual_of(const CalendarEvent& event) {
  return event.actual.text;
}
std::string forecast_of(const CalendarEvent& event) {
  return event.forecast.text;
}
std::string previous_of(const CalendarEvent& event) {
  return event.previous.text;
}
std::string revised_from_of(const CalendarEvent& event) {
  return event.previous_revised_from;
}
std::string currency_of(const CalendarEvent& event) {
  return event.currency;
}
std::string name_of(const CalendarEvent& event) {
  return event.name;
}
std::string country_of(const CalendarEvent& event) {
  return event.country_code;
}
std::string detail_url_of(const CalendarEvent& event) {
  return event.detail_url;
}
std::string actual_mark_of(const CalendarEvent& event) {
  return std::string(fxcore::to_string(event.actual.mark));
}
std::string forecast_mark_of(const CalendarEvent& event) {
  return std::string(fxcore::to_string(event.forecast.mark));
}
std::string previous_mark_of(const CalendarEvent& event) {
  return std::string(fxcore::to_string(event.previous.mark));
}

// The clock time in minutes, for a time text that stayed while its reading changed.
std::string minute_of(const CalendarEvent& event) {
  // 13:30 gives "810" and midnight "0", while an event without a clock time gives empty text, so
  // the two stay distinct.
  return event.time_of_day ? std::to_string(event.time_of_day->count()) : std::string();
}

// The order here is the order in which an event's revisions and changes are produced. An entry
// without a kind still forces an update and a revision, but reports no change. A renamed entry
// would no longer match revisions carrying the old name in `change_kind_of`, which then finds no
// kind for them.
constexpr std::array fields = {
    TrackedField{"date", ChangeKind::time_moved, date_of},
    TrackedField{"time", ChangeKind::time_moved, time_of},
    TrackedField{"minute", std::nullopt, minute_of},
    TrackedField{"impact", ChangeKind::impact_changed, impact_of},
    TrackedField{"actual", ChangeKind::actual_released, actual_of},
    TrackedField{"forecast", ChangeKind::forecast_revised, forecast_of},
    TrackedField{"previous", ChangeKind::previous_revised, previous_of},
    TrackedField{"previous_revised_from", std::nullopt, revised_from_of},
    TrackedField{"actual_mark", std::nullopt, actual_mark_of},
    TrackedField{"forecast_mark", std::nullopt, forecast_mark_of},
    TrackedField{"previous_mark", std::nullopt, previous_mark_of},
    TrackedField{"currency", std::nullopt, currency_of},
    TrackedField{"name", std::nullopt, name_of},
    TrackedField{"country_code", std::nullopt, country_of},
    TrackedField{"detail_url", std::nullopt, detail_url_of},
};

// The whole text must be used up: "3x" stops early and fails, as do empty text and a leading
// space.
template <class Number>
bool read_number(std::string_view text, Number& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string day_text(const std::optional<std::chrono::year_month_day>& day) {
  if (!day || !day->ok())
    return {};
  const int year = static_cast<int>(day->year());
  // Four digits keep the text at ten characters, which comparing days as strings depends on:
  // "10000-01-01" would sort before "2026-03-11".
  if (year < 0 || year > 9999)
    return {};
  const auto month = static_cast<unsigned>(day->month());
  const auto mday = static_cast<unsigned>(day->day());
  // Filled with dashes first, so positions 4 and 7 need no writing. For 2026 the digits are 2026 /
  // 1000 = 2, 20 % 10 = 0, 202 % 10 = 2 and 2026 % 10 = 6.
  std::string text(10, '-');
  text[0] = static_cast<char>('0' + year / 1000);
  text[1] = static_cast<char>('0' + year / 100 % 10);
  text[2] = static_cast<char>('0' + year / 10 % 10);
  text[3] = static_cast<char>('0' + year % 10);
  text[5] = static_cast<char>('0' + month / 10);
  text[6] = static_cast<char>('0' + month % 10);
  text[8] = static_cast<char>('0' + mday / 10);
  text[9] = static_cast<char>('0' + mday % 10);
  return text;
}

std::optional<std::chrono::year_month_day> day_from_text(std::string_view text) {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  // The length is tested first, which makes the indexing and the `substr` calls below stay within
  // the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
      !read_number(text.substr(0, 4), year) || !read_number(text.substr(5, 2), month) ||
      !read_number(text.substr(8, 2), day))
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                         std::chrono::day{day}};
  // Numbers can parse and still name no day, as in "2026-02-30".
  if (!date.ok())
    return std::nullopt;
  return date;
}

// There is no failure result: text that is not the name of `fx_street` reads as `forex_factory`.
fxcore::EventSource source_from_text(std::string_view text) noexcept {
  return text == fxcore::to_string(fxcore::EventSource::fx_street)
             ? fxcore::EventSource::fx_street
             : fxcore::EventSource::forex_factory;
}

// The span views a constant array of static storage, so it stays valid for the whole run.
std::span<const TrackedField> tracked_fields() noexcept {
  return fields;
}

std::optional<ChangeKind> change_kind_of(std::string_view field, std::string_view old_text,
                                         std::string_view new_text) noexcept {
  // These pairs mirror what `plan_save` writes: "" or "gone" to "listed" is an added event,
  // "listed" to "gone" a gone one. "listed" to "listed" is no change.
  if (field == listed_field) {
    if (new_text == gone_text)
      return ChangeKind::event_gone;
    if (new_text == listed_text && old_text != new_text)
      return ChangeKind::event_added;
    return std::nullopt;
  }
  // For the other fields the name alone decides; the texts are not looked at.
  for (const TrackedField& tracked : fields) {
    if (tracked.name == field)
      return tracked.kind;
  }
  return std::nullopt;
}

}  // namespace fxstore::detail
