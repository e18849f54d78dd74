// Reading an indicator's history: names in any case, near names, and the surprise as the
// figures write it.

#include <gtest/gtest.h>

#include "fxproduct/history.hpp"
#include "temporary_folder.hpp"

namespace {

using namespace std::chrono;
using fxcore::CalendarEvent;
using fxcore::Figure;

Figure figure(std::string text, std::optional<double> value, std::string unit) {
  return {std::move(text), value, std::move(unit), fxcore::Outcome::none};
}

TEST(History, SurpriseIsRoundedToTheFiguresOwnPrecision) {
  struct Case {
    Figure actual;
    Figure forecast;
    std::optional<double> expected;
  };
  // Plain subtraction of doubles gives about -0.30000000000000004 for 0.1 - 0.4, so the result is
  // rounded to the decimals of the more precise figure: 1.25 against 1.2 keeps two and gives 0.05.
  // A missing value or differing units give no surprise, not 0.
  const Case cases[] = {
      {figure("0.1%", 0.1, "%"), figure("0.4%", 0.4, "%"), -0.3},
      {figure("1.3%", 1.3, "%"), figure("1.2%", 1.2, "%"), 0.1},
      {figure("1.25%", 1.25, "%"), figure("1.2%", 1.2, "%"), 0.05},
      {figure("137K", 137, "K"), figure("120K", 120, "K"), 17},
      {figure("0.2%", 0.2, "%"), figure("0.2%", 0.2, "%"), 0.0},
      {figure("1.2M", 1.2, "M"), figure("900K", 900, "K"), std::nullopt},  // no common unit
      {figure("0.2%", 0.2, "%"), figure("", std::nullopt, ""), std::nullopt},
      {figure("", std::nullopt, ""), figure("0.2%", 0.2, "%"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actual.text + " - " + c.forecast.text);
    const auto got = fxproduct::surprise(c.actual, c.forecast);
    // Checked first, because the values below are read only when both sides have one.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.expected);  // exactly the double the text names
      // Needs the sign bit, since -0.0 compares equal to 0.0 and would pass the check above.
      EXPECT_FALSE(std::signbit(*got) && *got == 0.0) << "no negative zero";
    }
  }
}

class StoredHistory : public ::testing::Test {
 protected:
  // Stores January to March for two indicators with equal figures, six releases in all. The same
  // event is renamed and pushed again, which works because the vector holds copies.
  void SetUp() override {
    std::vector<CalendarEvent> releases;
    for (unsigned month = 1; month <= 3; ++month) {
      CalendarEvent event;
      event.id = "cpi-" + std::to_string(month);
      event.currency = "USD";
      event.name = "CPI m/m";
      event.date = 2026y / month / 14;
      event.time_of_day = 8h + 30min;
      event.time_text = "8:30am";
      event.actual = figure("0.1%", 0.1, "%");
      event.forecast = figure("0.4%", 0.4, "%");
      releases.push_back(event);
      event.id = "ppi-" + std::to_string(month);
      event.name = "PPI m/m";
      releases.push_back(event);
    }
    store.import_releases(releases, sys_days{2026y / 4 / 1});
  }

  fxproduct::HistoryRequest request(std::string currency, std::string name) const {
    fxproduct::HistoryRequest asked;
    asked.currency = std::move(currency);
    asked.name = std::move(name);
    asked.view.page_zone = "America/New_York";
    asked.view.display_zone = "Europe/London";
    return asked;
  }

  // Declared before the store, whose path comes from it; destruction runs in reverse, so the store
  // closes before its folder goes.
  fxtest::TemporaryFolder folder{"fxproduct-history"};
  fxstore::EventStore store{folder.path() / "events.sqlite"};
};

TEST_F(StoredHistory, TheIndicatorIsFoundInAnyCaseAndShownInTheDisplayZone) {
  // Whatever case is asked for, the answer carries the stored spelling.
  for (const auto& [currency, name] : {std::pair{"USD", "CPI m/m"}, std::pair{"usd", "cpi M/M"}}) {
    SCOPED_TRACE(name);
    const fxproduct::History history = fxproduct::read_history(store, request(currency, name));
    EXPECT_EQ(history.name, "CPI m/m");
    EXPECT_EQ(history.currency, "USD");
    ASSERT_EQ(history.rows.size(), 3U);
    // The oldest release comes first. 8:30 in New York in January is 13:30 UTC, and London shows
    // the same time in winter.
    const fxcore::Record& first = history.rows.front();
    EXPECT_EQ(first.at("date").text(), "2026-01-14");
    EXPECT_EQ(first.at("time").text(), "13:30");
    EXPECT_EQ(first.at("instant").text(), "2026-01-14T13:30:00Z");
    EXPECT_EQ(first.at("surprise").floating(), -0.3);
    std::vector<std::string> keys;
    for (const auto& [key, value] : first)
      keys.push_back(key);
    EXPECT_EQ(keys, fxproduct::history_fields());
  }
}

TEST_F(StoredHistory, NoMatchListsTheNearNamesOfThatCurrency) {
  // One letter off the stored name, so no rows match, but "CPI m/m" leads the suggestions.
  const fxproduct::History history = fxproduct::read_history(store, request("USD", "CPI m/n"));
  EXPECT_TRUE(history.rows.empty());
  EXPECT_TRUE(history.name.empty());
  ASSERT_FALSE(history.near_names.empty());
  EXPECT_EQ(history.near_names.front(), "CPI m/m");

  // Part of a name in another case is enough for a suggestion, and the unrelated CPI is left out.
  const fxproduct::History part = fxproduct::read_history(store, request("USD", "ppi"));
  EXPECT_EQ(part.near_names, std::vector<std::string>{"PPI m/m"});

  // Nothing is stored for EUR, so the USD indicator of that very name is not suggested. An
  // enormous name also just finds nothing, while an empty one is refused as an invalid argument.
  EXPECT_TRUE(fxproduct::read_history(store, request("EUR", "CPI m/m")).near_names.empty());
  EXPECT_TRUE(
      fxproduct::read_history(store, request("USD", std::string(100000, 'x'))).near_names.empty());
  EXPECT_THROW((void)fxproduct::read_history(store, request("USD", "")), std::invalid_argument);
}

}  // namespace
