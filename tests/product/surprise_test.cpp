// Surprise figures of released values: the deviation in the figures' units, its size against
// the forecast, and against the indicator's own past deviations.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fxproduct/surprise.hpp"

namespace {

using fxcore::CalendarEvent;
using fxcore::Figure;

// "137K" as the readers give it: the text, its number and its unit.
Figure figure(const std::string& text) {
  if (text.empty())
    return {};
  std::size_t end = 0;
  const double value = std::stod(text, &end);
  return {text, value, text.substr(end), fxcore::Outcome::none};
}

CalendarEvent release(const std::string& actual, const std::string& forecast) {
  CalendarEvent event;
  event.actual = figure(actual);
  event.forecast = figure(forecast);
  return event;
}

TEST(Surprise, DeviationAndPercentOnATableOfReleases) {
  struct Case {
    std::string actual;
    std::string forecast;
    std::optional<double> deviation;
    std::string unit;
    std::optional<double> percent;
  };
  const Case cases[] = {
      {"0.4%", "0.2%", 0.2, "%", 100.0},
      {"0.1%", "0.4%", -0.3, "%", -75.0},
      {"137K", "120K", 17, "K", 14.17},
      {"-2.1B", "-1.5B", -0.6, "B", -40.0},  // below a negative forecast: a negative surprise
      {"-1.0%", "-2.0%", 1.0, "%", 50.0},    // above a negative forecast: a positive one
      {"1.2M", "980K", 0.22, "M", 22.45},    // counts convert into the actual's unit
      {"950K", "1.1M", -150, "K", -13.64},
      {"0.3%", "0.0%", 0.3, "%", std::nullopt},  // a zero forecast has no size to compare with
      {"5", "0", 5, "", std::nullopt},
      {"0.2%", "0.2%", 0.0, "%", 0.0},
      {"1.2M", "0.9%", std::nullopt, "", std::nullopt},  // a count is no percentage
      {"52.1", "0.4%", std::nullopt, "", std::nullopt},
      {"0.2%", "", std::nullopt, "", std::nullopt},  // no forecast
      {"", "0.2%", std::nullopt, "", std::nullopt},  // not released yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actual + " against " + c.forecast);
    const auto actual = figure(c.actual);
    const auto forecast = figure(c.forecast);
    const auto deviation = fxproduct::deviation(actual, forecast);
    ASSERT_EQ(deviation.has_value(), c.deviation.has_value());
    if (deviation) {
      EXPECT_EQ(deviation->value, *c.deviation);  // exactly the double the figures' digits name
      EXPECT_EQ(deviation->unit, c.unit);
      EXPECT_FALSE(std::signbit(deviation->value) && deviation->value == 0.0) << "-0";
    }
    EXPECT_EQ(fxproduct::surprise_percent(actual, forecast), c.percent);
  }
}

TEST(Surprise, StandardisedAgainstEarlierDeviationsFromTheEighthOn) {
  // Eight releases missing the forecast by -0.1 and +0.1 alternately: a spread of about 0.107.
  std::vector<CalendarEvent> releases;
  releases.reserve(10);
  for (int i = 0; i < 8; ++i)
    releases.push_back(release(i % 2 == 0 ? "0.1%" : "0.3%", "0.2%"));
  releases.push_back(release("0.5%", "0.2%"));  // 0.3 above: 2.81 spreads
  releases.push_back(release("", "0.2%"));      // not released: nothing at all
  releases.push_back(release("0.2%", ""));      // no forecast: nothing at all
  releases.push_back(release("0.2%", "0.2%"));  // on the forecast: 0 spreads, not absent

  const auto surprises = fxproduct::surprises_of(releases);
  ASSERT_EQ(surprises.size(), releases.size());
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(surprises[i].deviation.has_value());
    EXPECT_FALSE(surprises[i].standardised.has_value()) << "fewer than eight earlier deviations";
  }
  EXPECT_EQ(surprises[8].standardised, 2.81);
  EXPECT_EQ(surprises[9], fxproduct::Surprise{});
  EXPECT_EQ(surprises[10], fxproduct::Surprise{});
  // Measured against the nine before it (0.3 joined the spread): 0 all the same.
  EXPECT_EQ(surprises[11].standardised, 0.0);
}

TEST(Surprise, StandardisedNeedsSpreadAndComparableUnits) {
  // Eight misses of exactly the same size leave no spread to measure against.
  std::vector<CalendarEvent> same;
  same.reserve(9);
  for (int i = 0; i < 9; ++i)
    same.push_back(release("0.3%", "0.2%"));
  EXPECT_FALSE(fxproduct::surprises_of(same).back().standardised.has_value());

  // Counts written in K some months and M in others form one series; a percentage among
  // them does not count towards it.
  std::vector<CalendarEvent> mixed;
  for (int i = 0; i < 4; ++i) {
    mixed.push_back(release("110K", "100K"));
    mixed.push_back(release("0.9M", "0.91M"));
  }
  mixed.push_back(release("0.5%", "0.1%"));
  mixed.push_back(release("1.03M", "1.0M"));  // +30K against a spread of about 10.7K
  const auto surprises = fxproduct::surprises_of(mixed);
  EXPECT_FALSE(surprises[8].standardised.has_value()) << "the first percentage of the series";
  EXPECT_EQ(surprises[9].standardised, 2.81);
}

}  // namespace
