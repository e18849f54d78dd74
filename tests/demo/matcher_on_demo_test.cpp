// The matcher on a month of the demo's two sites, read through both clients, against the true
// pairing the generator knows.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "brellin/calendar_events.hpp"
#include "demo_test_support.hpp"
#include "matcher/matcher.hpp"
#include "service_stand_in.hpp"

namespace {

using namespace demotest;

TEST_F(DemoServiceTest, MatcherFindsTheTruePairsOfADemoMonth) {
  const fxcore::CalendarEvents forex_factory = calendar_client().get_specific_month_events(3, 2026);
  fxtest::StdoutCapture output;  // unconfirmed times are reported by the widget parser
  const fxcore::CalendarEvents fx_street =
      brellin::to_calendar_events(widget_client().range("20260301", "20260331"));
  output.text();

  // The widget rows the client keeps, in page order, with the calendar event each one lists.
  const std::vector<std::string> majors = {"USD", "EUR", "GBP", "JPY", "AUD", "CAD", "CHF", "NZD"};
  std::vector<std::uint32_t> truth;
  for (const auto& row :
       fxdemo::widget_events(2026y / March / 1, 2026y / March / 31, 3, demo_today))
    if (std::find(majors.begin(), majors.end(), row.currency) != majors.end())
      truth.push_back(row.calendar_id);
  ASSERT_EQ(truth.size(), fx_street.size());
  ASSERT_GT(forex_factory.size(), 800u);

  // Both pages are in New York time.
  const auto new_york = matcher::fixed_offset_clock(-5h);
  const matcher::MatchResult result =
      matcher::match_events(forex_factory, fx_street, new_york, new_york);

  const auto true_pairs = static_cast<double>(
      std::count_if(truth.begin(), truth.end(), [](std::uint32_t id) { return id != 0; }));
  double found = 0;
  double correct = 0;
  std::size_t disagreeing = 0;
  for (const matcher::Release& release : result.releases) {
    if (!release.paired())
      continue;
    ++found;
    correct +=
        forex_factory[*release.forex_factory].id == std::to_string(truth[*release.fx_street]);
    disagreeing += release.disagrees();
  }
  // The true pairs missed, named, to show what the matcher does not know.
  std::vector<bool> paired_right(fx_street.size(), false);
  for (const matcher::Release& release : result.releases)
    if (release.paired() &&
        forex_factory[*release.forex_factory].id == std::to_string(truth[*release.fx_street]))
      paired_right[*release.fx_street] = true;
  for (const matcher::Release& release : result.releases)
    if (release.paired() &&
        forex_factory[*release.forex_factory].id != std::to_string(truth[*release.fx_street]))
      std::cout << "  wrong: " << forex_factory[*release.forex_factory].name << " ("
                << forex_factory[*release.forex_factory].time_text << ") with "
                << fx_street[*release.fx_street].name << " ("
                << fx_street[*release.fx_street].time_text << ")\n";
  for (std::size_t j = 0; j < fx_street.size(); ++j)
    if (truth[j] != 0 && !paired_right[j])
      std::cout << "  missed: " << fx_street[j].currency << ' ' << fx_street[j].name << " ("
                << fx_street[j].time_text << ")\n";
  const double precision = correct / found;
  const double recall = correct / true_pairs;
  std::cout << "demo March 2026: " << result.summary.text() << "; precision " << precision
            << ", recall " << recall << " (" << correct << " of " << true_pairs << " true pairs)\n";
  EXPECT_GE(precision, 0.99);
  EXPECT_GE(recall, 0.99);
  // The demo's deliberate differences show: events on one site only, moved times, other
  // consensus figures.
  EXPECT_GT(result.summary.only_forex_factory, 5u);
  EXPECT_GT(result.summary.only_fx_street, 5u);
  EXPECT_GT(disagreeing, 5u);
  EXPECT_EQ(result.summary.paired + result.summary.only_forex_factory, forex_factory.size());
  EXPECT_EQ(result.summary.paired + result.summary.only_fx_street, fx_street.size());
}

}  // namespace
