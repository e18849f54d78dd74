// iCalendar exports read back with libical and, as a second opinion, with Python's icalendar:
// entries at the right instants across a clock change, whole days and tentative releases, stable
// UIDs, and sequences that follow the event store's revisions.

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "export_fixture.hpp"
#include "fxproduct/export.hpp"
#include "fxstore/event_store.hpp"
#include "temporary_folder.hpp"

namespace export_test {
namespace {

using std::chrono::March;

// One entry as a calendar application reads it.
struct Entry {
  std::string start;  // "20260305T133000Z", or "20260311" for a whole day
  bool whole_day = false;
  std::string summary;
  std::string description;
  bool tentative = false;
  int sequence = -1;
  // Negative when the alarm comes before the start: ten minutes ahead is -600.
  std::vector<int> alarms;  // trigger offsets in seconds
};

// Reads the first property of the kind only. A missing one gives an empty string, since a
// std::string must not be built from a null pointer.
std::string property_text(icalcomponent* component, icalproperty_kind kind) {
  icalproperty* property = icalcomponent_get_first_property(component, kind);
  return property == nullptr ? std::string() : icalproperty_get_value_as_string(property);
}

// The entries of `text` by UID, read with libical.
std::map<std::string, Entry> read_entries(const std::string& text) {
  // The parsed tree belongs to the caller. The custom deleter frees it on every way out, and the
  // components and properties read below point into it, so it has to outlive the loop.
  std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> calendar(
      icalparser_parse_string(text.c_str()), &icalcomponent_free);
  EXPECT_NE(calendar, nullptr);
  std::map<std::string, Entry> entries;
  // EXPECT_NE does not end the function, and ASSERT cannot be used in one that returns a value, so
  // unparsable text leaves here with no entries.
  if (!calendar)
    return entries;
  EXPECT_EQ(property_text(calendar.get(), ICAL_VERSION_PROPERTY), "2.0");
  // libical keeps the position of this walk inside the component being walked. The alarm loop
  // below walks the event and not the calendar, so it does not disturb this one.
  for (icalcomponent* event =
           icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
       event != nullptr;
       event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
    Entry entry;
    const icaltimetype start = icalcomponent_get_dtstart(event);
    // A start given as a date without a time marks a whole-day entry; its text is then just the
    // eight digits of the day.
    entry.whole_day = start.is_date != 0;
    entry.start = icaltime_as_ical_string(start);
    entry.summary = icalcomponent_get_summary(event);
    entry.description = icalcomponent_get_description(event);
    entry.tentative = icalcomponent_get_status(event) == ICAL_STATUS_TENTATIVE;
    entry.sequence = icalcomponent_get_sequence(event);
    for (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
         alarm != nullptr; alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
      const icaltriggertype trigger =
          icalproperty_get_trigger(icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY));
      entry.alarms.push_back(icaldurationtype_as_int(trigger.duration));
    }
    // Two entries with the same UID would collapse into one here, so the size checks in the tests
    // also notice UIDs that are not unique.
    entries[icalcomponent_get_uid(event)] = entry;
  }
  return entries;
}

// Sets nothing but the id, yet the result is used to look up complete events. The lookups
// therefore also require that the UID does not depend on the date, time, name or figures, all of
// which may be revised.
std::string uid_of(const std::string& id) {
  CalendarEvent event;
  event.id = id;
  return fxproduct::ics_uid(event);
}

// Only high impact asks for an alarm, so the other releases must come out without one. The stamp
// is a fixed day, which gives every run the same input.
fxproduct::IcsOptions high_alarms() {
  fxproduct::IcsOptions options;
  options.alarm_impacts = {Impact::high};
  options.alarm_before = 10min;
  options.stamp = std::chrono::sys_days(2026y / March / 1);
  return options;
}

// Tokyo is far from both New York and UTC, so a start worked out in the display zone by mistake
// would be hours off and easy to see.
const fxproduct::ExportZones zones{.display_zone = "Asia/Tokyo"};

TEST(Ics, EntriesStartAtTheReleaseInstantAcrossAClockChange) {
  auto events = forex_factory_week();
  events.push_back(release("106", {}, "", std::nullopt, "JPY", "Undated", Impact::low));
  // release() always sets a date, even from an empty one, so it has to be removed afterwards to
  // make the event truly undated.
  events.back().date.reset();
  const auto entries = read_entries(fxproduct::ics_text(events, zones, high_alarms()));

  struct Expected {
    std::string id, start;
    bool whole_day, tentative;
    std::string summary;
    std::vector<int> alarms;
  };
  // Release 105 also crosses midnight: 20:45 in New York on 12 March, plus 4 hours, is 00:45 UTC
  // on the 13th. Release 104 has a day but no time, so it is both a whole day and tentative, while
  // the holiday is a whole day only.
  const std::vector<Expected> expected{
      // 8:30 in New York is 13:30 UTC before the clocks go forward on 8 March, 12:30 after;
      // the display zone plays no part.
      {"101", "20260305T133000Z", false, false, "USD Non-Farm Employment Change (high)", {-600}},
      {"102", "20260310T123000Z", false, false, "USD CPI m/m (high)", {-600}},
      {"103", "20260311", true, false, "EUR Bank Holiday (holiday)", {}},
      {"104", "20260312", true, true, "GBP MPC Member Speaks, \"Bailey\" (low)", {}},
      {"105", "20260313T004500Z", false, false, "NZD GDP q/q (medium)", {}},
  };
  EXPECT_EQ(entries.size(), expected.size()) << "the undated event has no entry";
  for (const auto& want : expected) {
    SCOPED_TRACE(want.id);
    const auto found = entries.find(uid_of(want.id));
    ASSERT_NE(found, entries.end());
    const Entry& entry = found->second;
    EXPECT_EQ(entry.start, want.start);
    EXPECT_EQ(entry.whole_day, want.whole_day);
    EXPECT_EQ(entry.tentative, want.tentative);
    EXPECT_EQ(entry.summary, want.summary);
    EXPECT_EQ(entry.alarms, want.alarms);
    EXPECT_EQ(entry.sequence, 0);
  }
  // A description has lines only for figures the release has: 101 has no previous figure and so no
  // such line. The mark of the actual is spelled out in words.
  EXPECT_EQ(entries.at(uid_of("101")).description,
            "Actual: 137K (better than expected)\nForecast: 120K\nSource: Forex Factory");
  EXPECT_EQ(entries.at(uid_of("102")).description,
            "Forecast: 0.3%\nPrevious: 0.25% (revised from 0.1%)\nSource: Forex Factory");
  EXPECT_EQ(entries.at(uid_of("104")).description, "Time: Tentative\nSource: Forex Factory");
}

// Saves the same week three times with changes in between and compares the exports. The UIDs must
// stay the same, and each sequence must grow by the number of saves that changed its event.
TEST(Ics, UidsStayAndSequencesGrowAsTheStoreSeesRevisions) {
  const fxtest::TemporaryFolder folder("export-ics");
  fxstore::EventStore store(folder.path() / "events.sqlite");
  const fxstore::Period march{fxcore::EventSource::forex_factory, 2026y / March / 1,
                              2026y / March / 31};
  // Reads the sequences from the store at every call, so a revision shows up only if it was saved
  // before the export.
  const auto export_now = [&](const std::vector<CalendarEvent>& events) {
    fxproduct::IcsOptions options = high_alarms();
    options.sequences = fxproduct::ics_sequences(store.events(march));
    return read_entries(fxproduct::ics_text(events, zones, options));
  };
  const auto sequences = [](const std::map<std::string, Entry>& entries) {
    std::map<std::string, int> by_uid;
    for (const auto& [uid, entry] : entries)
      by_uid[uid] = entry.sequence;
    return by_uid;
  };
  // The saves are dated 4 March, the day before the first release, at rising hours.
  const auto at = [](std::chrono::hours hour) {
    return std::chrono::sys_days(2026y / March / 4) + hour;
  };

  // The first save only sets the baseline; no event has been revised by it.
  auto week = forex_factory_week();
  (void)store.save(march, week, at(10h));
  const auto first = export_now(week);
  EXPECT_EQ(sequences(export_now(week)), sequences(first)) << "two exports agree";
  EXPECT_EQ(first.at(uid_of("102")).sequence, 0) << "nothing revised yet";

  week[1].forecast = figure("0.4%", 0.4, "%");  // CPI: forecast revised
  // The time of day and its text change in the same save, and that has to count as one revision,
  // not two.
  week[4].time_of_day = 21h;                    // GDP: moved
  week[4].time_text = "9:00pm";
  (void)store.save(march, week, at(11h));
  // The second change to the CPI release comes in a save of its own, which is why its sequence
  // ends one higher than that of the GDP release.
  week[1].actual = figure("0.5%", 0.5, "%", Outcome::worse);  // CPI: released
  (void)store.save(march, week, at(12h));
  const auto later = export_now(week);

  ASSERT_EQ(later.size(), first.size());
  // Starts from the first export and raises two entries: 102 goes from 0 to 2 and 105 from 0 to 1.
  // Comparing whole maps also proves that no other sequence moved and that no UID changed.
  std::map<std::string, int> expected = sequences(first);
  expected[uid_of("102")] += 2;
  expected[uid_of("105")] += 1;
  EXPECT_EQ(sequences(later), expected);
  // The moved release starts at 21:00 in New York on 12 March, which is 01:00 UTC on the 13th.
  EXPECT_EQ(later.at(uid_of("105")).start, "20260313T010000Z");
}

TEST(Ics, PythonsReaderAgreesWithLibical) {
  const fxtest::TemporaryFolder folder("export-ics");
  const auto file = folder.path() / "week.ics";
  auto events = forex_factory_week();
  // This event has an empty id, so its UID cannot come from the id alone and must still differ
  // from the others.
  events.push_back(fx_street_cpi());
  fxproduct::IcsOptions options = high_alarms();
  // The sequences are keyed by event_key, not by the UID. A value of 3 tells a sequence that was
  // really passed through from the default of 0.
  options.sequences[fxcore::event_key(events[1])] = 3;
  fxproduct::write_ics(events, zones, options, file);
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const auto entries = read_entries(text.str());

  // The script prints one JSON object per line, one for each entry.
  std::istringstream lines(run_python_reader("read_ics.py", file));
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    const auto read = nlohmann::json::parse(line);
    const auto uid = read.at("uid").get<std::string>();
    SCOPED_TRACE(uid);
    ASSERT_TRUE(entries.contains(uid));
    const Entry& entry = entries.at(uid);
    // The script writes times with separators; without them "2026-03-05T13:30:00Z" becomes
    // "20260305T133000Z", the form libical gives.
    std::string start = read.at("start").get<std::string>();
    std::erase(start, '-');
    std::erase(start, ':');
    EXPECT_EQ(start, entry.start);
    EXPECT_EQ(read.at("summary"), entry.summary);
    EXPECT_EQ(read.at("status") == "TENTATIVE", entry.tentative);
    EXPECT_EQ(read.at("sequence"), entry.sequence);
    EXPECT_EQ(read.at("alarms").get<std::vector<int>>(), entry.alarms);
  }
  // The loop only proves that what Python read is known to libical. The equal count covers the
  // other direction, an entry that Python left out.
  EXPECT_EQ(count, entries.size());
  EXPECT_EQ(entries.at(fxproduct::ics_uid(events[1])).sequence, 3);
  EXPECT_EQ(entries.at(fxproduct::ics_uid(events[5])).summary,
            "USD Consumer Price Index (MoM) (high)");
}

}  // namespace
}  // namespace export_test
