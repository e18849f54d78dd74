// Names of one release as the two sites write them must match; names of different releases
// must not, however many words they share.

#include <gtest/gtest.h>

#include <string_view>

#include "matcher/matcher.hpp"

namespace {

// Both members are views, so each name must outlive the test; the string literals in the tables
// below do.
struct NamePair {
  std::string_view forex_factory;
  std::string_view fx_street;
};

// Taken from default-constructed options, so a change to the default minimum moves both tests with
// it and no number is repeated here.
constexpr double threshold = matcher::MatchOptions{}.minimum_similarity;

TEST(NameSimilarity, SameReleaseUnderEachSitesNames) {
  const NamePair pairs[] = {
      {"CPI m/m", "Consumer Price Index (MoM)"},
      {"Core CPI m/m", "Consumer Price Index ex Food & Energy (MoM)"},
      {"CPI y/y", "CPI (YoY)"},
      {"Prelim GDP q/q", "Gross Domestic Product (QoQ) Preliminary"},
      {"German Prelim CPI m/m", "German Consumer Price Index (MoM) Prelim"},
      {"Flash Manufacturing PMI", "Manufacturing PMI Prelim"},
      {"Non-Farm Employment Change", "Nonfarm Payrolls"},
      {"Non-Farm Employment Change", "NFP"},
      {"Unemployment Claims", "Initial Jobless Claims"},
      {"Core PCE Price Index m/m", "Core Personal Consumption Expenditures - Price Index (MoM)"},
      {"Prelim UoM Consumer Sentiment", "Michigan Consumer Sentiment Index Prelim"},
      {"PPI m/m", "Producer Price Index (MoM)"},
      {"ISM Services PMI", "ISM Services PMI"},
      {"BOE Gov Speaks", "BoE's Governor speech"},
      {"Average Hourly Earnings m/m", "Average Hourly Earnings (MoM)"},
  };
  for (const NamePair& pair : pairs) {
    // A score equal to the threshold counts as a match here, and the other test demands a score
    // strictly below it, so no score can satisfy both.
    EXPECT_GE(matcher::name_similarity(pair.forex_factory, pair.fx_street), threshold)
        << pair.forex_factory << " / " << pair.fx_street;
    // Compared exactly, without a tolerance: swapping the arguments must give the same double, not
    // merely a close one.
    EXPECT_EQ(matcher::name_similarity(pair.forex_factory, pair.fx_street),
              matcher::name_similarity(pair.fx_street, pair.forex_factory));
  }
  // The abbreviation and the other way of writing the period must cost nothing at all, so this
  // pair has to reach the full score.
  EXPECT_EQ(matcher::name_similarity("CPI m/m", "Consumer Price Index (MoM)"), 1.0);
}

TEST(NameSimilarity, DifferentReleasesDoNotMatch) {
  // Most rows differ in a single deciding word, such as the country, the period, the stage or
  // "Core", while sharing the rest. The last row checks that an empty name stays below the
  // threshold.
  const NamePair pairs[] = {
      {"CPI m/m", "Core CPI m/m"},
      {"CPI m/m", "Consumer Price Index ex Food & Energy (MoM)"},
      {"German Prelim CPI m/m", "French Prelim CPI m/m"},
      {"CPI m/m", "CPI y/y"},
      {"GDP q/q", "Gross Domestic Product (YoY)"},
      {"Prelim GDP q/q", "Final GDP q/q"},
      {"Unemployment Rate", "Unemployment Claims"},
      {"Retail Sales m/m", "Core Retail Sales m/m"},
      {"ISM Manufacturing PMI", "ISM Services PMI"},
      {"Flash Manufacturing PMI", "Flash Services PMI"},
      {"Trade Balance", "Federal Budget Balance"},
      {"", "CPI m/m"},
  };
  for (const NamePair& pair : pairs) {
    EXPECT_LT(matcher::name_similarity(pair.forex_factory, pair.fx_street), threshold)
        << pair.forex_factory << " / " << pair.fx_street;
  }
}

}  // namespace
