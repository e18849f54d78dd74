// The matcher on releases as the live sites title them (data/real_titles.txt, written down by
// hand): precision and recall against the true pairs, and the same pairs whatever the order of
// either list.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "match_support.hpp"

namespace {

using namespace matchtest;
using fxcore::EventSource;

// Strips blanks only, not tabs or carriage returns, and keeps blanks inside the text. For "  a b "
// the first kept index is 2 and the last is 4, so 4 - 2 + 1 = 3 characters remain: "a b".
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Reads the hour from characters 0-1 and the minute from 3-4, so "08:30" gives 510 minutes; the
// hour needs its leading zero. "~" stands for a release without a clock time. Empty text makes
// std::stoi throw, so callers must rule it out first.
std::optional<std::chrono::minutes> time_of(const std::string& text) {
  if (text == "~")
    return std::nullopt;
  return std::chrono::hours(std::stoi(text.substr(0, 2))) +
         std::chrono::minutes(std::stoi(text.substr(3, 2)));
}

struct RealTitles {
  fxcore::CalendarEvents forex_factory;
  fxcore::CalendarEvents fx_street;
  // Counts the lines that carry a title for both sites; recall is measured against it.
  std::size_t true_pairs = 0;
};

// Each event's id is its line number, so a true pair has the same id on both sides.
RealTitles read_real_titles() {
  RealTitles titles;
  std::ifstream file(FXMATCH_TEST_DATA "/real_titles.txt");
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    // Counted before blank and comment lines are skipped, so an id is the line number an editor
    // shows.
    ++number;
    if (line.empty() || line.front() == '#')
      continue;
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, '|');)
      fields.push_back(trimmed(field));
    // std::getline yields no field after a trailing '|', so "a|b|" splits into two fields, not
    // three. Padding to seven makes the fixed indexes below valid for lines that leave their last
    // columns empty.
    fields.resize(7);
    // The date is read by position, year at 0-3, month at 5-6 and day at 8-9, as in "2026-03-16";
    // the characters between them are not checked.
    const int year = std::stoi(fields[0].substr(0, 4));
    const auto month = static_cast<unsigned>(std::stoi(fields[0].substr(5, 2)));
    const auto day = static_cast<unsigned>(std::stoi(fields[0].substr(8, 2)));
    std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                     std::chrono::day(day)};
    // Adds one side of the line to its list. Fields 1 and 2 are the two sites' times, 3 goes to
    // both rows, 4 is the flag of the FX Street row, and 5 and 6 are the titles.
    auto add = [&](EventSource source, const std::string& time, const std::string& flag,
                   const std::string& title, fxcore::CalendarEvents& into) {
      // No title means the site does not list the release. Returning before time_of() also lets
      // that side leave its time blank.
      if (title.empty())
        return;
      std::optional<std::chrono::minutes> at = time_of(time);
      // The line's date belongs to the Forex Factory time. With 19:50 there and 00:50 on FX
      // Street, 50 < 1190 minutes, so the FX Street row moves to the next day; 08:30 and 12:30
      // keep the date.
      std::chrono::year_month_day listed = date;
      // FX Street's UTC clock is a day ahead of New York's evening releases.
      if (source == EventSource::fx_street && at && !fields[1].empty() && fields[1] != "~" &&
          *at < *time_of(fields[1]))
        listed = std::chrono::sys_days(date) + std::chrono::days(1);
      fxcore::CalendarEvent event = row(source, fields[3], flag, title, at, listed);
      event.id = std::to_string(number);
      into.push_back(std::move(event));
    };
    add(EventSource::forex_factory, fields[1], "", fields[5], titles.forex_factory);
    add(EventSource::fx_street, fields[2], fields[4], fields[6], titles.fx_street);
    titles.true_pairs += !fields[5].empty() && !fields[6].empty();
  }
  return titles;
}

// Turns the matcher's list indexes into ids, so results from differently ordered lists can be
// compared. The titles passed in must be the very lists that were matched, or the indexes point at
// other events. Unpaired releases are skipped before their optional indexes are dereferenced.
std::set<std::pair<std::string, std::string>> pairs_of(const matcher::MatchResult& result,
                                                       const RealTitles& titles) {
  std::set<std::pair<std::string, std::string>> pairs;
  for (const matcher::Release& release : result.releases)
    if (release.paired())
      pairs.emplace(titles.forex_factory[*release.forex_factory].id,
                    titles.fx_street[*release.fx_street].id);
  return pairs;
}

TEST(RealTitles, PairsTheRecurringReleasesOfBothSites) {
  const RealTitles titles = read_real_titles();
  // If the data file cannot be opened, the reading loop does not run and this count is 0; the test
  // then stops here instead of dividing by it.
  ASSERT_GT(titles.true_pairs, 100u);
  const auto pairs = pairs_of(match_new_york_utc(titles.forex_factory, titles.fx_street), titles);
  std::size_t correct = 0;
  for (const auto& [forex_factory, fx_street] : pairs) {
    correct += forex_factory == fx_street;
    EXPECT_EQ(forex_factory, fx_street)
        << "wrong pair: line " << forex_factory << " with line " << fx_street;
  }
  // If nothing was paired this is 0/0, a NaN, which fails the comparison below as it should.
  const double precision = static_cast<double>(correct) / static_cast<double>(pairs.size());
  const double recall = static_cast<double>(correct) / static_cast<double>(titles.true_pairs);
  std::cout << "real titles: " << titles.forex_factory.size() << " Forex Factory and "
            << titles.fx_street.size() << " FX Street rows, " << titles.true_pairs
            << " true pairs; precision " << precision << ", recall " << recall << '\n';
  EXPECT_GE(precision, 0.99);
  EXPECT_GE(recall, 0.95);
  // Which true pairs were missed, to extend the catalogue.
  std::set<std::string> found;
  // A wrongly paired release counts as found too; it has already been reported as a wrong pair
  // above.
  for (const auto& [forex_factory, fx_street] : pairs)
    found.insert(forex_factory);
  for (const fxcore::CalendarEvent& event : titles.forex_factory) {
    // An id present in both lists marks a true pair, since ids are line numbers. Releases that one
    // site alone lists are no misses.
    const bool on_both =
        std::any_of(titles.fx_street.begin(), titles.fx_street.end(),
                    [&event](const fxcore::CalendarEvent& other) { return other.id == event.id; });
    if (on_both && found.count(event.id) == 0)
      std::cout << "  missed: line " << event.id << " " << event.name << '\n';
  }
}

TEST(RealTitles, SamePairsWhateverTheOrderOfEitherList) {
  const RealTitles titles = read_real_titles();
  const auto expected =
      pairs_of(match_new_york_utc(titles.forex_factory, titles.fx_street), titles);
  // The fixed seed repeats the same orders from run to run with a given standard library, so a
  // failing round can be reproduced.
  std::mt19937 generator(20260316);
  for (int round = 0; round < 6; ++round) {
    RealTitles shuffled = titles;
    // Round 0 reverses both lists, rounds 2 and 4 shuffle both, and rounds 1, 3 and 5 shuffle the
    // Forex Factory list alone.
    if (round == 0) {
      std::reverse(shuffled.forex_factory.begin(), shuffled.forex_factory.end());
      std::reverse(shuffled.fx_street.begin(), shuffled.fx_street.end());
    } else {
      std::shuffle(shuffled.forex_factory.begin(), shuffled.forex_factory.end(), generator);
      if (round % 2 == 0)
        std::shuffle(shuffled.fx_street.begin(), shuffled.fx_street.end(), generator);
    }
    // The indexes in this result refer to the shuffled lists, so they must be looked up there and
    // not in the lists read from the file.
    EXPECT_EQ(pairs_of(match_new_york_utc(shuffled.forex_factory, shuffled.fx_street), shuffled),
              expected)
        << "round " << round;
  }
}

}  // namespace
