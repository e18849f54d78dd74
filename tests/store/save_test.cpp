// Saving query results: what each kind of difference is reported as, what the store keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "backends.hpp"
#include "fxstore/event_store.hpp"
#include "store_fixture.hpp"

namespace fxstore::testing {
namespace {

using fxcore::CalendarEvent;
using fxcore::CalendarEvents;
using fxcore::EventSource;

// Every event the tests date falls on the 3rd to the 21st, well inside these bounds, so no test
// rests on an event at the edge of the month. Other periods are set against this one: a narrower
// one, one of another source, and one with an impossible first day.
const Period march{EventSource::forex_factory, 2026y / std::chrono::March / 1,
                   2026y / std::chrono::March / 31};

// A change as the tables below write it: kind, name, old text, new text.
using Seen = std::tuple<ChangeKind, std::string, std::string, std::string>;

// Keeps the order of the changes, so a comparison with a table also checks the order in which they
// were reported. The time of a change is left out: tests that care about it read `at` themselves.
std::vector<Seen> seen(const Changes& changes) {
  std::vector<Seen> result;
  for (const Change& change : changes)
    result.emplace_back(change.kind, change.name, change.old_text, change.new_text);
  return result;
}

using StoreTest = BackendTest;

// The texts after the name are actual, forecast and previous. Tests edit these events by index and
// name them in what they expect, so order, ids and figures must stay as they are. The first two
// share the 10th and have no actual yet; the third, on the 12th, has one, which lets a test tell a
// first release ("" to "0.5%") from a changed one ("0.4%" to "0.6%").
CalendarEvents base_month() {
  return {event("1", 10, "CPI m/m", "", "0.2%", "0.1%"),
          event("2", 10, "Core CPI m/m", "", "0.3%", "0.3%"),
          event("3", 12, "PPI m/m", "0.4%", "0.2%", "0.1%")};
}

// `edit` works on a copy of the base month that has already been saved once, and `expected` lists
// what the second save must report, in order. `what` becomes part of the test's name, so two cases
// must still differ once their punctuation is turned into underscores.
struct ResaveCase {
  std::string what;
  std::function<void(CalendarEvents&)> edit;
  std::vector<Seen> expected;
};

// The parameter pairs a back end with a case, so each case runs against each back end. The back
// end is picked out of the tuple by type, which works as long as the two types differ.
class ResaveTest : public StoreOnBackend,
                   public ::testing::TestWithParam<std::tuple<Backend, ResaveCase>> {
 protected:
  void SetUp() override {
    // `open` answers with the reason a back end cannot be used, or an empty string when it is
    // ready. Skipping here in SetUp keeps the test body from running, and so from using a `store`
    // that was not opened.
    if (const std::string why = open(std::get<Backend>(GetParam())); !why.empty())
      GTEST_SKIP() << why;
  }
  [[nodiscard]] const ResaveCase& resave() const { return std::get<ResaveCase>(GetParam()); }
};

// Saves the base month, edits a copy, saves that two minutes later and checks the outcome three
// ways: the changes the save returns, the same changes read back from the log, and the events the
// store now lists.
TEST_P(ResaveTest, ReportsWhatChangedSinceTheLastSave) {
  const CalendarEvents before = base_month();
  const SaveResult first = store->save(march, before, at(14h));
  // Three events are new to the store here, yet none is reported as added: with no earlier look at
  // these days there is nothing to compare them with.
  EXPECT_TRUE(first.first_look);
  EXPECT_TRUE(first.changes.empty());

  CalendarEvents after = before;
  resave().edit(after);
  const SaveResult second = store->save(march, after, at(14h, 2min));
  EXPECT_FALSE(second.first_look);
  EXPECT_EQ(seen(second.changes), resave().expected);
  for (const Change& change : second.changes)
    EXPECT_EQ(change.at, at(14h, 2min));
  // The store now holds the new reading, and says the same when asked later.
  EXPECT_EQ(store->changes_since(at(14h, 1min)), second.changes);
  // Events marked gone stay in the store and are still returned by `events`, so they are filtered
  // out before the comparison with the edited month.
  std::vector<CalendarEvent> listed;
  for (const StoredEvent& stored : store->events(march)) {
    if (!stored.gone)
      listed.push_back(stored.event);
  }
  std::vector<CalendarEvent> expected_listed = after;
  // Only the repeated-key case adds an event of this name. The store keeps the first event of a
  // key, so the copy must not be expected in the listing.
  std::erase_if(expected_listed, [](const CalendarEvent& e) { return e.name == "duplicate"; });
  // The edited month is in page order, which need not be the order of day and time: in the "day"
  // case the CPI moves to the 13th but stays at index 0, ahead of the PPI on the 12th. Sorting
  // both lists by the same key makes the comparison one of content, not of order.
  std::sort(expected_listed.begin(), expected_listed.end(),
            [](const CalendarEvent& a, const CalendarEvent& b) {
              return std::tie(a.date, a.time_of_day, a.id) < std::tie(b.date, b.time_of_day, b.id);
            });
  std::sort(listed.begin(), listed.end(), [](const CalendarEvent& a, const CalendarEvent& b) {
    return std::tie(a.date, a.time_of_day, a.id) < std::tie(b.date, b.time_of_day, b.id);
  });
  EXPECT_EQ(listed, expected_listed);
}

using K = ChangeKind;

// Combine makes one test for each pair of back end and case. Each case gives its name, its edit
// and the list of changes, where an empty list means the second save must report nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ResaveTest,
                         ::testing::Combine(::testing::ValuesIn(all_backends),
                                            ::testing::Values(ResaveCase{"same",
                                                                         [](CalendarEvents&) {},
                                                                         {}},
                                                              ResaveCase{"actual",
                                                                         [](CalendarEvents& e) {
                                                                           // The actual was empty in the first save, so the old
                                                                           // text of the change is empty too.
                                                                           e[0].actual =
                                                                               figure("0.5%");
                                                                         },
                                                                         {{K::actual_released,
                                                                           "CPI m/m", "", "0.5%"}}},
                                                              ResaveCase{"forecast",
                                                                         [](CalendarEvents& e) {
                                                                           e[1].forecast =
                                                                               figure("0.4%");
                                                                         },
                                                                         {{K::forecast_revised,
                                                                           "Core CPI m/m", "0.3%",
                                                                           "0.4%"}}},
                                                              ResaveCase{
                                                                  "previous",
                                                                  [](CalendarEvents& e) {
                                                                    // Two fields change but one change is expected. Its
                                                                    // old text is the previous figure the store held,
                                                                    // "0.1%", which is also what the page gives as
                                                                    // revised from.
                                                                    e[2].previous = figure("0.2%");
                                                                    e[2].previous_revised_from =
                                                                        "0.1%";
                                                                  },
                                                                  {{K::previous_revised, "PPI m/m",
                                                                    "0.1%", "0.2%"}}},
                                                              ResaveCase{"time",
                                                                         [](CalendarEvents& e) {
                                                                           // The shown text and the parsed time move together,
                                                                           // as one change. It carries the texts of the page,
                                                                           // not the minutes.
                                                                           e[0].time_text =
                                                                               "10:00am";
                                                                           e[0].time_of_day = 10h;
                                                                         },
                                                                         {{K::time_moved, "CPI m/m",
                                                                           "8:30am", "10:00am"}}},
                                                              ResaveCase{
                                                                  "day",
                                                                  [](CalendarEvents& e) {
                                                                    // A move to another day has the same kind as a move
                                                                    // in time, but with the time of day untouched the
                                                                    // change carries the two dates as year-month-day.
                                                                    e[0].date = 2026y /
                                                                                std::chrono::March /
                                                                                13;
                                                                  },
                                                                  {{K::time_moved, "CPI m/m",
                                                                    "2026-03-10", "2026-03-13"}}},
                                                              ResaveCase{"impact",
                                                                         [](CalendarEvents& e) {
                                                                           e[1].impact = fxcore::
                                                                               Impact::medium;
                                                                         },
                                                                         {{K::impact_changed,
                                                                           "Core CPI m/m", "high",
                                                                           "medium"}}},
                                                              ResaveCase{"added",
                                                                         [](CalendarEvents& e) {
                                                                           // The 12th lies in the period of the first save, so
                                                                           // it counts as a day already looked at and the new
                                                                           // event is reported. An added event has no old or
                                                                           // new text.
                                                                           e.push_back(event(
                                                                               "4", 12,
                                                                               "Retail Sales m/m"));
                                                                         },
                                                                         {{K::event_added,
                                                                           "Retail Sales m/m", "",
                                                                           ""}}},
                                                              ResaveCase{"gone",
                                                                         [](CalendarEvents& e) {
                                                                           e.erase(e.begin() + 1);
                                                                         },
                                                                         {{K::event_gone,
                                                                           "Core CPI m/m", "",
                                                                           ""}}},
                                                              ResaveCase{
                                                                  "several, in page order then "
                                                                  "gone",
                                                                  [](CalendarEvents& e) {
                                                                    // The edits run against page order on purpose. The
                                                                    // report must still give the CPI before the PPI, the
                                                                    // actual before the forecast within the PPI, and the
                                                                    // missing Core CPI last, though it stood second on
                                                                    // the page.
                                                                    e[2].actual = figure("0.6%");
                                                                    e[2].forecast = figure("0.3%");
                                                                    e[0].forecast = figure("0.1%");
                                                                    // This must come after the other edits: erasing
                                                                    // index 1 moves the PPI from index 2 to 1, and
                                                                    // `e[2]` would then be past the end.
                                                                    e.erase(e.begin() + 1);
                                                                  },
                                                                  {{K::forecast_revised, "CPI m/m",
                                                                    "0.2%", "0.1%"},
                                                                   {K::actual_released, "PPI m/m",
                                                                    "0.4%", "0.6%"},
                                                                   {K::forecast_revised, "PPI m/m",
                                                                    "0.2%", "0.3%"},
                                                                   {K::event_gone, "Core CPI m/m",
                                                                    "", ""}}},
                                                              ResaveCase{
                                                                  "a repeated key counts once",
                                                                  [](CalendarEvents& e) {
                                                                    // The copy keeps the id, and so the key, of the CPI
                                                                    // while its name and forecast differ. Were the later
                                                                    // one to win, the save would report a forecast going
                                                                    // from "0.2%" to "9%"; the empty list shows that it
                                                                    // is passed over.
                                                                    CalendarEvent copy = e[0];
                                                                    copy.name = "duplicate";
                                                                    copy.forecast = figure("9%");
                                                                    e.push_back(copy);
                                                                  },
                                                                  {}},
                                                              ResaveCase{
                                                                  "without a page id, a new name "
                                                                  "is another event",
                                                                  [](CalendarEvents& e) {
                                                                    // The three old events stay in the store marked as
                                                                    // gone, so the listing check sees just the three
                                                                    // without ids. Added events are reported before gone
                                                                    // ones, each group in page order.
                                                                    for (CalendarEvent& each : e)
                                                                      each.id.clear();
                                                                    // The first save had ids: every
                                                                    // key differs, all are gone and
                                                                    // added.
                                                                  },
                                                                  {{K::event_added, "CPI m/m", "",
                                                                    ""},
                                                                   {K::event_added, "Core CPI m/m",
                                                                    "", ""},
                                                                   {K::event_added, "PPI m/m", "",
                                                                    ""},
                                                                   {K::event_gone, "CPI m/m", "",
                                                                    ""},
                                                                   {K::event_gone, "Core CPI m/m",
                                                                    "", ""},
                                                                   {K::event_gone, "PPI m/m", "",
                                                                    ""}}})),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores. Each other
                           // character becomes one underscore, so "several, in page order then
                           // gone" gives "several__in_page_order_then_gone", with two for the
                           // comma and the space. The cast is needed because `isalnum` is
                           // undefined for negative values of `char`.
                           std::string name = backend_name(std::get<Backend>(info.param)) + "_";
                           for (const char c : std::get<ResaveCase>(info.param).what)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Looks are remembered by day, not by event. The first save covers the 1st to the 15th, so the
// 14th counts as looked at although it had no event, and Retail Sales is reported. The second save
// is no first look either, since part of its period was seen before.
TEST_P(StoreTest, AnEventIsAddedOnlyOnADayLookedAtBefore) {
  const Period first_half{EventSource::forex_factory, 2026y / std::chrono::March / 1,
                          2026y / std::chrono::March / 15};
  (void)store->save(first_half, base_month(), at(14h));
  CalendarEvents month = base_month();
  month.push_back(event("4", 14, "Retail Sales m/m"));
  month.push_back(event("5", 20, "GDP q/q"));  // the 20th was never looked at
  const SaveResult saved = store->save(march, month, at(15h));
  EXPECT_FALSE(saved.first_look);
  EXPECT_EQ(seen(saved.changes), (std::vector<Seen>{{K::event_added, "Retail Sales m/m", "", ""}}));

  // Now the whole month has been looked at: a new event on the 21st is reported.
  month.push_back(event("6", 21, "Trade Balance"));
  // The GDP of the 20th is still in the list and is not reported now either: the save before kept
  // it without a report, so it is no longer new.
  EXPECT_EQ(seen(store->save(march, month, at(16h)).changes),
            (std::vector<Seen>{{K::event_added, "Trade Balance", "", ""}}));
}

// An event goes through gone, still gone and back. The middle save reports nothing because the
// event is already marked, and its return counts as an addition even though the store still holds
// its row.
TEST_P(StoreTest, AGoneEventIsReportedOnceAndAddedWhenItReturns) {
  const CalendarEvents all = base_month();
  const CalendarEvents without_first(all.begin() + 1, all.end());
  (void)store->save(march, all, at(14h));
  EXPECT_EQ(seen(store->save(march, without_first, at(15h)).changes),
            (std::vector<Seen>{{K::event_gone, "CPI m/m", "", ""}}));
  EXPECT_TRUE(store->save(march, without_first, at(16h)).changes.empty());
  EXPECT_EQ(seen(store->save(march, all, at(17h)).changes),
            (std::vector<Seen>{{K::event_added, "CPI m/m", "", ""}}));
}

TEST_P(StoreTest, AnEmptyResultIsAFailedFetchNotACancelledMonth) {
  (void)store->save(march, base_month(), at(14h));
  // Compared like any other result, an empty list would make all three events gone. It must leave
  // the store as it was: nothing logged, the last sighting still at 14:00, and no event coming
  // back as added in the next save.
  const SaveResult empty = store->save(march, {}, at(15h));
  EXPECT_TRUE(empty.changes.empty());
  EXPECT_FALSE(empty.first_look);
  EXPECT_TRUE(store->changes_since(at(15h)).empty());
  EXPECT_EQ(store->events(march)[0].last_seen, at(14h));
  EXPECT_TRUE(store->save(march, base_month(), at(16h)).changes.empty());
}

// A save can only speak for the days it covers. The week from the 8th to the 11th lists just the
// CPI, so the Core CPI of the 10th is gone, while the PPI of the 12th is also missing from the
// list but not reported.
TEST_P(StoreTest, OnlyEventsOfTheSavedPeriodCanBeGone) {
  const Period week{EventSource::forex_factory, 2026y / std::chrono::March / 8,
                    2026y / std::chrono::March / 11};
  (void)store->save(march, base_month(), at(14h));
  // The week holds the two events of the 10th; the 12th is outside it.
  const CalendarEvents tenth{base_month()[0]};
  EXPECT_EQ(seen(store->save(week, tenth, at(15h)).changes),
            (std::vector<Seen>{{K::event_gone, "Core CPI m/m", "", ""}}));
  // The other source's calendar of the same days is a different period altogether.
  const Period street{EventSource::fx_street, march.first, march.last};
  CalendarEvent other = event("1", 10, "CPI m/m");
  other.source = EventSource::fx_street;
  // Id, day and name equal those of an event already stored, and only the source differs. Looks
  // and keys are kept apart by source, so this is a first look and logs no change.
  EXPECT_TRUE(store->save(street, std::vector{other}, at(16h)).first_look);
  EXPECT_TRUE(store->changes_since(at(16h)).empty());
}

// Three saves of one event: the first sets every field, the second changes two figures, the third
// changes nothing. The first sighting stays at 14:00, the last moves to 15:00 even without a
// change, and the revisions carry the time of the second save, 14:30.
TEST_P(StoreTest, KeepsEveryFieldAndEachRevisionWithItsTime) {
  CalendarEvent cpi = event("1", 10, "CPI m/m", "", "0.2%", "0.1%");
  cpi.actual.mark = fxcore::Outcome::better;
  cpi.country_code = "US";
  cpi.detail_url = "https://example.test/calendar?event=1";
  cpi.previous_revised_from = "0.0%";
  (void)store->save(march, std::vector{cpi}, at(14h));
  cpi.actual = figure("0.5%");
  // Assigning a new figure replaces the whole value, its mark included, so the mark is set again.
  cpi.actual.mark = fxcore::Outcome::better;
  cpi.forecast = figure("0.3%");
  (void)store->save(march, std::vector{cpi}, at(14h, 30min));
  (void)store->save(march, std::vector{cpi}, at(15h));

  const std::vector<StoredEvent> stored =
      store->history(EventSource::forex_factory, "USD", "CPI m/m");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].event, cpi);
  EXPECT_FALSE(stored[0].gone);
  EXPECT_EQ(stored[0].first_seen, at(14h));
  EXPECT_EQ(stored[0].last_seen, at(15h));
  EXPECT_EQ(stored[0].revisions,
            (std::vector<Revision>{{"actual", "", "0.5%", at(14h, 30min)},
                                   {"forecast", "0.2%", "0.3%", at(14h, 30min)}}));
}

// The releases go in as the 20th, 3rd and 11th and must come out by day. Around them stand near
// misses that must stay out: another indicator, the same name in another currency, and the same
// name from another source. The last check shows that names are matched with their case.
TEST_P(StoreTest, HistoryHoldsOneIndicatorOfOneSourceByDay) {
  CalendarEvents releases;
  for (const unsigned day : {20u, 3u, 11u})
    releases.push_back(event(std::to_string(day), day, "CPI m/m", "0.3%", "0.2%", "0.1%"));
  releases.push_back(event("90", 5, "Core CPI m/m"));
  CalendarEvent euro = event("91", 6, "CPI m/m");
  euro.currency = "EUR";
  releases.push_back(euro);
  (void)store->save(march, releases, at(14h));
  CalendarEvent street = event("", 4, "CPI m/m");
  street.source = EventSource::fx_street;
  EXPECT_EQ(store->import_releases(std::vector{street}, at(9h)), 1u);

  std::vector<unsigned> days;
  for (const StoredEvent& stored : store->history(EventSource::forex_factory, "USD", "CPI m/m")) {
    days.push_back(static_cast<unsigned>(stored.event.date->day()));
    EXPECT_EQ(stored.event.actual.value, 0.3);
    EXPECT_EQ(stored.event.actual.unit, "%");
  }
  EXPECT_EQ(days, (std::vector<unsigned>{3, 11, 20}));
  EXPECT_EQ(store->history(EventSource::fx_street, "USD", "CPI m/m").size(), 1u);
  EXPECT_TRUE(store->history(EventSource::forex_factory, "USD", "cpi m/m").empty());
}

// An import returns how many events were new to the store, so the same three give 3 and then 0. It
// does not count as a look at their days: the save at 11:00 is still a first look.
TEST_P(StoreTest, ImportedReleasesAreNeitherAddedNorGoneButTheirRevisionsCount) {
  const CalendarEvents past = base_month();
  EXPECT_EQ(store->import_releases(past, at(9h)), 3u);
  EXPECT_EQ(store->import_releases(past, at(10h)), 0u);
  (void)store->save(march, std::vector{past[0]}, at(11h));  // first look: nothing reported
  // The forecast held from before, "0.2%", is what the revision is measured against, so an
  // imported event takes part in changes as soon as a save lists it.
  CalendarEvent revised = past[0];
  revised.forecast = figure("0.9%");
  // The other two were imported, never listed by a save: they are not gone.
  EXPECT_EQ(seen(store->save(march, std::vector{revised}, at(12h)).changes),
            (std::vector<Seen>{{K::forecast_revised, "CPI m/m", "0.2%", "0.9%"}}));
  EXPECT_EQ(store->events(march).size(), 3u);
}

// The time asked for is included: changes logged at 14:20 are found from 14:20 on back, and no
// longer from 14:21. A reader can therefore ask again from the last time it saw without losing
// changes of that same minute.
TEST_P(StoreTest, ChangesSinceATimeSpanEverySave) {
  CalendarEvents month = base_month();
  (void)store->save(march, month, at(14h));
  month[0].actual = figure("0.5%");
  const Changes first = store->save(march, month, at(14h, 10min)).changes;
  month[1].forecast = figure("0.1%");
  const Changes second = store->save(march, month, at(14h, 20min)).changes;

  Changes both = first;
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(store->changes_since(at(14h)), both);
  EXPECT_EQ(store->changes_since(at(14h, 11min)), second);
  EXPECT_TRUE(store->changes_since(at(14h, 21min)).empty());

  // A save that read the clock before another one logged its changes (it waited for the write
  // lock, or the clock stepped back) logs its own after them: a reader that has passed 14:20
  // still sees them.
  month[2].forecast = figure("0.6%");
  // This save's own clock says 14:15, but the log already reaches 14:20, so its change is stamped
  // 14:20. Times in the log never run backwards, and among equal times the later save comes last.
  const Changes late = store->save(march, month, at(14h, 15min)).changes;
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].at, at(14h, 20min));
  EXPECT_EQ(store->changes_since(at(14h, 20min)), [&] {
    Changes expected = second;
    expected.push_back(late[0]);
    return expected;
  }());
}

// The wrong event is the last of three, so two good ones come before it. The store must still be
// empty afterwards, which shows that a refused save leaves nothing behind.
TEST_P(StoreTest, RefusesAnEventOfAnotherSourceAndKeepsNothingOfThatSave) {
  CalendarEvents month = base_month();
  month[2].source = EventSource::fx_street;
  EXPECT_THROW((void)store->save(march, month, at(14h)), std::invalid_argument);
  // Building the 30th of February does not throw; it gives a date whose `ok()` is false. The store
  // has to check the bounds of the period itself.
  const Period no_day{EventSource::forex_factory, 2026y / std::chrono::February / 30, march.last};
  EXPECT_THROW((void)store->save(no_day, base_month(), at(14h)), std::invalid_argument);
  EXPECT_TRUE(store->events(march).empty());
}

// The inner scope closes the first store before the second opens, so what the second one finds
// must come from the saved data and not from anything the first held in memory.
TEST_P(StoreTest, AStoreReopenedHoldsWhatWasSaved) {
  const std::string path = place->fresh_address();
  {
    EventStore first(path);
    (void)first.save(march, base_month(), at(14h));
  }
  EventStore again(path);
  EXPECT_FALSE(again.set_aside());
  EXPECT_EQ(again.events(march).size(), 3u);
  EXPECT_TRUE(again.save(march, base_month(), at(15h)).changes.empty());
}

// Runs each StoreTest once for each back end, so both the changes reported and the data kept must
// be the same on all of them.
INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::ValuesIn(all_backends), BackendName());

}  // namespace
}  // namespace fxstore::testing
