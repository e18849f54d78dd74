/*
 * Builds an iCalendar text from calendar events with libical. Each event with a valid date becomes
 * one entry, timed in UTC when its release instant is known and lasting the whole day otherwise,
 * with an optional alarm. The entry's UID and sequence number both come from the event's key, so a
 * calendar program can recognise an entry it already has and see that it changed. The stream and
 * file writers share the same text, and the file one goes through a temporary file.
 */
#include <libical/ical.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "exported_event.hpp"
#include "fxproduct/export.hpp"
#include "fxproduct/export/look.hpp"
#include "output_file.hpp"

namespace fxproduct {
namespace {

using exporting::ExportedEvent;

// Freeing a component frees the properties and components added to it, so only the outermost one
// needs an owner here.
struct ComponentFree {
  void operator()(icalcomponent* component) const noexcept { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// For text from libical's "_r" functions, which hand the buffer to the caller instead of keeping
// it in the library's own ring of buffers.
struct BufferFree {
  void operator()(char* text) const noexcept { icalmemory_free_buffer(text); }
};

icaltimetype utc_time(std::chrono::sys_seconds instant) {
  // The 0 says that this is a date with a time, not a date alone.
  return icaltime_from_timet_with_zone(static_cast<time_t>(instant.time_since_epoch().count()), 0,
                                       icaltimezone_get_utc_timezone());
}

icaltimetype whole_day(std::chrono::year_month_day day) {
  // The null date is already marked as a date without a time, so the start is written as a plain
  // day and no time zone can shift it.
  icaltimetype date = icaltime_null_date();
  date.year = static_cast<int>(day.year());
  date.month = static_cast<int>(static_cast<unsigned>(day.month()));
  date.day = static_cast<int>(static_cast<unsigned>(day.day()));
  return date;
}

std::string lower_case(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

// "USD CPI m/m (high)".
std::string summary_of(const fxcore::CalendarEvent& event) {
  std::string summary = event.currency;
  if (!summary.empty())
    summary.push_back(' ');
  summary += event.name;
  if (const std::string_view word = impact_word(event.impact); !word.empty())
    summary += " (" + lower_case(word) + ")";
  return summary;
}

// One line per figure the page gives: the actual with the site's verdict once released, then
// the forecast and the previous figure (with what it was revised from).
std::string description_of(const fxcore::CalendarEvent& event) {
  std::string description;
  // Puts the line break before each line but the first, so the text neither starts nor ends with
  // one, whichever figures are missing.
  const auto add_line = [&description](std::string_view line) {
    if (!description.empty())
      description.push_back('\n');
    description += line;
  };
  if (!event.actual.empty()) {
    std::string line = "Actual: " + event.actual.text;
    if (event.actual.mark != fxcore::Outcome::none)
      line += " (" + std::string(outcome_word(event.actual.mark)) + " than expected)";
    add_line(line);
  }
  const std::string_view forecast =
      event.source == fxcore::EventSource::fx_street ? "Consensus: " : "Forecast: ";
  if (!event.forecast.empty())
    add_line(std::string(forecast) + event.forecast.text);
  if (!event.previous.empty()) {
    std::string line = "Previous: " + event.previous.text;
    if (!event.previous_revised_from.empty())
      line += " (revised from " + event.previous_revised_from + ")";
    add_line(line);
  }
  // Without a clock time the entry lasts the whole day, so the page's own wording, such as "All
  // Day", is kept here.
  if (!event.time_of_day && !event.time_text.empty())
    add_line("Time: " + event.time_text);
  add_line(event.source == fxcore::EventSource::fx_street ? "Source: FX Street"
                                                          : "Source: Forex Factory");
  return description;
}

// The result belongs to the caller until it is added to an entry.
icalcomponent* alarm_before(std::chrono::minutes before, const std::string& summary) {
  icalcomponent* alarm = icalcomponent_new_valarm();
  icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
  icalcomponent_add_property(alarm, icalproperty_new_description(summary.c_str()));
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(before).count();
  // A negative trigger fires before the start: 15 minutes become -900 seconds.
  icalcomponent_add_property(
      alarm, icalproperty_new_trigger(icaltriggertype_from_int(-static_cast<int>(seconds))));
  return alarm;
}

// Needs an event whose date is set and valid, which ics_text checks first, because the whole-day
// branch reads the date unasked. The caller owns the result until it adds it to a calendar.
icalcomponent* entry_of(const ExportedEvent& exported, const IcsOptions& options,
                        icaltimetype stamp) {
  const fxcore::CalendarEvent& event = *exported.event;
  icalcomponent* entry = icalcomponent_new_vevent();
  const std::string summary = summary_of(event);
  icalcomponent_add_property(entry, icalproperty_new_uid(ics_uid(event).c_str()));
  icalcomponent_add_property(entry, icalproperty_new_dtstamp(stamp));
  // A key without a stored count gets 0, the number of an entry that was never revised.
  const auto sequence = options.sequences.find(fxcore::event_key(event));
  icalcomponent_add_property(
      entry, icalproperty_new_sequence(sequence == options.sequences.end() ? 0 : sequence->second));
  icalcomponent_add_property(entry, exported.instant
                                        ? icalproperty_new_dtstart(utc_time(*exported.instant))
                                        : icalproperty_new_dtstart(whole_day(*event.date)));
  icalcomponent_add_property(entry, icalproperty_new_summary(summary.c_str()));
  icalcomponent_add_property(entry, icalproperty_new_description(description_of(event).c_str()));
  if (!event.currency.empty())
    icalcomponent_add_property(entry, icalproperty_new_categories(event.currency.c_str()));
  if (exporting::is_tentative(event))
    icalcomponent_add_property(entry, icalproperty_new_status(ICAL_STATUS_TENTATIVE));
  // Transparent entries do not mark the user's time as busy.
  icalcomponent_add_property(entry, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
  if (!event.detail_url.empty())
    icalcomponent_add_property(entry, icalproperty_new_url(event.detail_url.c_str()));
  // A whole-day entry gets no alarm, even for a chosen impact: there is no release minute to count
  // back from.
  if (exported.instant && options.alarm_impacts.contains(event.impact))
    icalcomponent_add_component(entry, alarm_before(options.alarm_before, summary));
  return entry;
}

}  // namespace

// Counts the saves that revised each event, not the single revisions. Revisions at 10:00, 10:00
// and 11:00 give 2, and an event without revisions gives 0.
std::map<std::string, int> ics_sequences(std::span<const fxstore::StoredEvent> stored) {
  std::map<std::string, int> sequences;
  for (const fxstore::StoredEvent& one : stored) {
    // Revisions come oldest first, those of one save with one time stamp.
    int saves = 0;
    // Empty at the start, so the first revision counts whatever its time.
    std::optional<std::chrono::sys_seconds> last;
    for (const fxstore::Revision& revision : one.revisions) {
      if (revision.at != last)
        ++saves;
      last = revision.at;
    }
    sequences[fxcore::event_key(one.event)] = saves;
  }
  return sequences;
}

// Depends on the event's key alone, so an event exported again keeps its UID as long as its key
// stays the same.
std::string ics_uid(const fxcore::CalendarEvent& event) {
  std::string uid;
  for (const char c : fxcore::event_key(event)) {
    const auto byte = static_cast<unsigned char>(c);
    // No '%' escapes: some readers take "%3A" in a text for an escaped character of their own.
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') || c == '.') {
      uid.push_back(c);
    } else {
      char escaped[4];
      // A ':' becomes "-3A". The hyphen is escaped too, as "-2D", so two different keys cannot
      // give the same UID. The buffer holds these three characters and the closing zero.
      std::snprintf(escaped, sizeof escaped, "-%02X", byte);
      uid.append(escaped, 3);
    }
  }
  return uid + "@fxdesk";
}

std::string ics_text(std::span<const fxcore::CalendarEvent> events, const ExportZones& zones,
                     const IcsOptions& options) {
  const Component calendar(icalcomponent_new_vcalendar());
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//fxdesk//Calendar//EN"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
  icalcomponent_add_property(calendar.get(), icalproperty_new_name(options.calendar_name.c_str()));
  // A property made this way has only a value; its name must be set before it is written.
  icalproperty* shown_name = icalproperty_new_x(options.calendar_name.c_str());
  icalproperty_set_x_name(shown_name, "X-WR-CALNAME");
  icalcomponent_add_property(calendar.get(), shown_name);

  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  // All entries share one stamp. With a stamp given in the options, the text does not depend on
  // the clock.
  const icaltimetype stamp = utc_time(options.stamp.value_or(now));
  for (const ExportedEvent& exported : exporting::exported_events(events, zones)) {
    if (!exported.event->date || !exported.event->date->ok())
      continue;
    // The calendar takes over the entry and frees it with itself.
    icalcomponent_add_component(calendar.get(), entry_of(exported, options, stamp));
  }
  // The text is copied into a string before the buffer is freed; a null result gives an empty
  // string.
  const std::unique_ptr<char, BufferFree> text(icalcomponent_as_ical_string_r(calendar.get()));
  return text ? std::string(text.get()) : std::string();
}

void write_ics(std::span<const fxcore::CalendarEvent> events, const ExportZones& zones,
               const IcsOptions& options, std::ostream& out) {
  const std::string text = ics_text(events, zones, options);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void write_ics(std::span<const fxcore::CalendarEvent> events, const ExportZones& zones,
               const IcsOptions& options, const std::filesystem::path& file, WriteMode mode) {
  // Made before the text, so an existing file that must be kept is refused before any entry is
  // built.
  exporting::PendingFile pending(file, mode);
  pending.write(ics_text(events, zones, options));
  pending.commit();
}

}  // namespace fxproduct
