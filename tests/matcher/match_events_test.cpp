// Pairing small lists: currency, time window and names decide; one pair per event, best first;
// rows without a time pair within their day; no limit on identical rows; differences and the
// summary.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "matcher/matcher.hpp"

namespace {

using namespace std::chrono_literals;
using fxcore::CalendarEvent;
using fxcore::CalendarEvents;
using fxcore::EventSource;

// The number of a figure text such as "0.2%" or "52", as the clients read it.
fxcore::Figure figure(const std::string& text) {
  fxcore::Figure result;
  result.text = text;
  if (!text.empty())
    result.value = std::stod(text);
  return result;
}

CalendarEvent event(EventSource source, std::string currency, std::string name,
                    std::optional<std::chrono::minutes> time, std::string forecast = "",
                    std::string actual = "") {
  CalendarEvent result;
  result.source = source;
  result.currency = std::move(currency);
  result.name = std::move(name);
  result.date = 2026y / 3 / 6;
  result.time_of_day = time;
  result.forecast = figure(forecast);
  result.actual = figure(actual);
  return result;
}

CalendarEvent ff(std::string currency, std::string name, std::optional<std::chrono::minutes> time,
                 std::string forecast = "", std::string actual = "") {
  return event(EventSource::forex_factory, std::move(currency), std::move(name), time,
               std::move(forecast), std::move(actual));
}

CalendarEvent fxs(std::string currency, std::string name, std::optional<std::chrono::minutes> time,
                  std::string forecast = "", std::string actual = "") {
  return event(EventSource::fx_street, std::move(currency), std::move(name), time,
               std::move(forecast), std::move(actual));
}

matcher::MatchResult match(const CalendarEvents& left, const CalendarEvents& right) {
  // Forex Factory in New York time, FX Street in UTC.
  return matcher::match_events(left, right, matcher::fixed_offset_clock(-5h),
                               matcher::fixed_offset_clock(0min));
}

// The FX Street index paired with each Forex Factory event, -1 for none.
std::vector<int> pairing(const matcher::MatchResult& result, std::size_t left_count) {
  std::vector<int> paired(left_count, -1);
  for (const matcher::Release& release : result.releases)
    if (release.paired())
      paired[*release.forex_factory] = static_cast<int>(*release.fx_street);
  return paired;
}

TEST(MatchEvents, PairsBySameReleaseAcrossZonesAndNames) {
  const CalendarEvents left = {ff("USD", "CPI m/m", 8h + 30min),
                               ff("USD", "Core CPI m/m", 8h + 30min),
                               ff("USD", "Unemployment Claims", 8h + 30min),
                               ff("EUR", "German Prelim CPI m/m", 8h),
                               ff("CAD", "CPI m/m", 8h + 30min),
                               ff("USD", "Bank Holiday", std::nullopt)};
  const CalendarEvents right = {
      fxs("EUR", "Consumer Price Index (MoM) Prelim", 13h),                    // DE flag below
      fxs("USD", "Consumer Price Index ex Food & Energy (MoM)", 13h + 30min),  //
      fxs("USD", "Consumer Price Index (MoM)", 13h + 30min),                   //
      fxs("USD", "Initial Jobless Claims", 13h + 30min),                       //
      fxs("EUR", "Consumer Price Index (MoM) Prelim", 13h),                    // FR flag below
      fxs("USD", "Bank Holiday", std::nullopt),
      fxs("USD", "Consumer Price Index (MoM)", 13h + 30min + 24h * 0)};
  CalendarEvents flagged = right;
  flagged[0].country_code = "FR";
  flagged[4].country_code = "DE";
  flagged[6].currency = "JPY";  // same name and time, other currency: no pair
  const matcher::MatchResult result = match(left, flagged);
  EXPECT_EQ(pairing(result, left.size()), (std::vector<int>{2, 1, 3, 4, -1, 5}));
  EXPECT_EQ(result.summary, (matcher::MatchSummary{5, 1, 2, 0}));
  EXPECT_EQ(result.summary.text(),
            "5 paired, 1 only on Forex Factory, 2 only on FX Street, 0 disagree");
  EXPECT_EQ(result.releases.size(), left.size() + flagged.size() - 5);
}

TEST(MatchEvents, ListsTheDifferencesOfEachPair) {
  const CalendarEvents left = {ff("USD", "CPI m/m", 8h + 30min, "0.2%", "0.3%"),
                               ff("USD", "PPI m/m", 8h + 30min, "0.1%", ""),
                               ff("USD", "ISM Services PMI", 10h, "52.0", "53.1"),
                               ff("GBP", "GDP m/m", 2h, "0.1%", "")};
  const CalendarEvents right = {fxs("USD", "CPI (MoM)", 13h + 30min, "0.2%", "0.3%"),
                                fxs("USD", "PPI (MoM)", 13h + 34min, "0.2%", "0.0%"),
                                fxs("USD", "ISM Services PMI", 16h, "52", "53.2"),
                                fxs("GBP", "Gross Domestic Product (MoM)", 7h, "", "")};
  const matcher::MatchResult result = match(left, right);
  ASSERT_EQ(result.summary, (matcher::MatchSummary{4, 0, 0, 2}));
  std::vector<unsigned> differences(left.size());
  for (const matcher::Release& release : result.releases)
    differences[*release.forex_factory] = release.differences;
  using matcher::Difference;
  // Same figures; a time 4 minutes off is within the tolerance; an unreleased actual and a
  // missing consensus are no difference; "52.0" and "52" are the same number.
  EXPECT_EQ(differences[0], 0u);
  EXPECT_EQ(differences[1], static_cast<unsigned>(Difference::forecast));
  EXPECT_EQ(differences[2],
            static_cast<unsigned>(Difference::time) | static_cast<unsigned>(Difference::actual));
  EXPECT_EQ(differences[3], 0u);
}

TEST(MatchEvents, OnePairPerEventBestFirst) {
  // Two identical Forex Factory rows and one FX Street row: one of them gets it, every time.
  const CalendarEvents left = {ff("USD", "CPI m/m", 8h + 30min), ff("USD", "CPI m/m", 8h + 30min)};
  const CalendarEvents right = {fxs("USD", "CPI (MoM)", 13h + 30min)};
  for (int run = 0; run < 3; ++run)
    EXPECT_EQ(pairing(match(left, right), left.size()), (std::vector<int>{0, -1}));
  // The nearer time wins between equal names; outside the window there is no pair at all.
  const CalendarEvents two = {fxs("USD", "CPI (MoM)", 15h), fxs("USD", "CPI (MoM)", 13h + 30min)};
  EXPECT_EQ(pairing(match({left[0]}, two), 1), (std::vector<int>{1}));
  EXPECT_EQ(pairing(match({left[0]}, {fxs("USD", "CPI (MoM)", 20h)}), 1), (std::vector<int>{-1}));
}

TEST(MatchEvents, UndatedRowsPairOnlyWithUntimedOnes) {
  CalendarEvent undated = fxs("USD", "FOMC Member Speaks", std::nullopt);
  undated.date.reset();
  const CalendarEvents left = {ff("USD", "FOMC Member Speaks", std::nullopt),
                               ff("USD", "CPI m/m", 8h + 30min)};
  CalendarEvent undated_cpi = fxs("USD", "CPI (MoM)", std::nullopt);
  undated_cpi.date.reset();
  EXPECT_EQ(pairing(match(left, {undated, undated_cpi}), left.size()), (std::vector<int>{0, -1}));
}

TEST(MatchEvents, RowsWithoutATimePairWithinTheirDay) {
  // A tentative decision against a timed one late in New York's day (03:00 UTC the next day),
  // an all-day holiday against the other site's, and neither across days.
  CalendarEvent tentative = ff("JPY", "BOJ Policy Rate", std::nullopt);
  tentative.date = 2026y / 3 / 18;
  CalendarEvent decided = fxs("JPY", "BoJ Interest Rate Decision", 3h);
  decided.date = 2026y / 3 / 19;
  CalendarEvent holiday = ff("USD", "Bank Holiday", std::nullopt);
  CalendarEvent named = fxs("USD", "Good Friday", std::nullopt);
  CalendarEvent next_day = named;
  next_day.date = 2026y / 3 / 7;
  CalendarEvent week_later = decided;
  week_later.date = 2026y / 3 / 26;
  EXPECT_EQ(pairing(match({tentative, holiday}, {named, decided}), 2), (std::vector<int>{1, 0}));
  EXPECT_EQ(pairing(match({tentative, holiday}, {next_day, week_later}), 2),
            (std::vector<int>{-1, -1}));
  // A timed row the other site lists without a time: paired by day and name, no time difference.
  const matcher::MatchResult result = match({ff("USD", "FOMC Member Waller Speaks", 10h)},
                                            {fxs("USD", "Fed's Waller speech", std::nullopt)});
  ASSERT_EQ(result.summary.paired, 1u);
  EXPECT_FALSE(result.releases.front().time_difference);
  EXPECT_EQ(result.releases.front().basis, matcher::MatchBasis::kind_rule);
}

TEST(MatchEvents, EveryIdenticalTwinPairsHoweverManyShareAMinute) {
  for (const std::size_t count : {65u, 300u, 20000u}) {
    const CalendarEvents left(count, ff("USD", "CPI m/m", 8h + 30min));
    const CalendarEvents right(count, fxs("USD", "Consumer Price Index (MoM)", 13h + 30min));
    EXPECT_EQ(match(left, right).summary.paired, count);
  }
  // Different releases at one minute, each with its twin listed under the other site's name.
  CalendarEvents left;
  CalendarEvents right;
  for (int index = 0; index < 300; ++index) {
    left.push_back(ff("USD", "Survey " + std::to_string(index) + " m/m", 8h + 30min));
    right.push_back(fxs("USD", "Survey " + std::to_string(index) + " (MoM)", 13h + 30min));
  }
  const std::vector<int> paired = pairing(match(left, right), left.size());
  for (int index = 0; index < 300; ++index)
    EXPECT_EQ(paired[static_cast<std::size_t>(index)], index);
}

}  // namespace
