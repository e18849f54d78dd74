// The catalogue of indicators: the shipped file is sound, a contradicting line is caught, and a
// title is found by its words whatever the site's way of writing them.

#include <gtest/gtest.h>

#include <string>

#include "matcher/indicator_catalogue.hpp"

namespace {

using fxcore::EventSource;
using matcher::IndicatorCatalogue;

// Joining the problems into one string makes a failed comparison print each of them, so a faulty
// catalogue can be mended in one pass.
TEST(IndicatorCatalogue, ShippedCatalogueHasNoContradictions) {
  const IndicatorCatalogue& catalogue = IndicatorCatalogue::builtin();
  std::string problems;
  for (const std::string& problem : catalogue.problems())
    problems += problem + '\n';
  EXPECT_EQ(problems, "");
  // A catalogue that had loaded nothing would have no contradictions either, so this keeps the
  // check above from passing on no data.
  EXPECT_FALSE(catalogue.indicators().empty());
}

TEST(IndicatorCatalogue, ReportsEveryKindOfContradiction) {
  struct Case {
    const char* text;
    const char* problem;
  };
  const Case cases[] = {
      {"USD US cpi-mom price_index m/m -\n    CPI m/m\n"
       "USD US core-cpi-mom price_index m/m -\n    Consumer Price Index (MoM)\n",
       "line 4: \"Consumer Price Index (MoM)\" is already a title of cpi-mom (line 1)"},
      {"USD US cpi-mom price_index m/m -\n    CPI y/y\n",
       "line 2: \"CPI y/y\" gives another period than cpi-mom's m/m"},
      {"EUR DE ip price_index m/m s.a.\n    Industrial Production n.s.a. (MoM)\n",
       "line 2: \"Industrial Production n.s.a. (MoM)\" gives another adjustment than ip's"},
      {"EUR DE cpi price_index m/m -\n    French CPI m/m\n",
       "line 2: \"French CPI m/m\" names another country than DE"},
      {"USD US cpi price_index m/m -\n    CPI m/m\nUSD US cpi price_index m/m -\n    CPI\n",
       "line 3: USD US cpi is already named on line 1"},
      {"USD US cpi price_index\n",
       "line 1: an indicator line has six fields: currency country "
       "id kind period adjustment"},
      {"USD US cpi prices m/m -\n    CPI\n", "line 1: unknown kind \"prices\""},
      {"USD US cpi price_index m/m -\n", "line 1: cpi has no title"},
      {"    CPI m/m\n", "line 1: a title before any indicator"},
  };
  for (const Case& each : cases) {
    const IndicatorCatalogue catalogue = IndicatorCatalogue::parse(each.text);
    // An assertion that ends the test, since front() on an empty list is undefined.
    ASSERT_FALSE(catalogue.problems().empty()) << each.text;
    // Only the first problem is compared, so a text may raise further ones without failing here.
    EXPECT_EQ(catalogue.problems().front(), each.problem);
  }
  // The same words as a title of one site only are no contradiction: the site's title wins.
  const IndicatorCatalogue sites = IndicatorCatalogue::parse(
      "CAD CA ivey price_index - s.a.\n    ff: Ivey PMI\n    Ivey PMI s.a.\n"
      "CAD CA ivey-nsa price_index - n.s.a.\n    fxs: Ivey Purchasing Managers Index\n");
  EXPECT_TRUE(sites.problems().empty());
  EXPECT_EQ(sites.find(EventSource::forex_factory, "CAD", "", "Ivey PMI")->id, "ivey");
  // "Ivey PMI" is written only under "ff:", so for FX Street it falls to the entry whose "fxs:"
  // title has the same words once PMI is spelled out.
  EXPECT_EQ(sites.find(EventSource::fx_street, "CAD", "CA", "Ivey PMI")->id, "ivey-nsa");
  // A title without a site prefix serves FX Street too, and the missing last dot of "s.a" makes no
  // difference.
  EXPECT_EQ(sites.find(EventSource::fx_street, "CAD", "CA", "Ivey PMI s.a")->id, "ivey");
}

TEST(IndicatorCatalogue, FindsTitlesByTheirWords) {
  const IndicatorCatalogue& catalogue = IndicatorCatalogue::builtin();
  struct Case {
    EventSource site;
    const char* currency;
    // Empty for Forex Factory rows, which are looked up by currency and title alone.
    const char* country;
    const char* title;
    const char* id;  // nullptr: not in the catalogue
  };
  // The flag can change the answer: the same harmonized index title is hicp-mom under DE but
  // cpi-mom under EU. The last row shows that one extra word, "Forecast", is enough for a title
  // not to be found.
  const Case cases[] = {
      {EventSource::fx_street, "USD", "US", "Consumer Price Index (MoM)", "cpi-mom"},
      {EventSource::forex_factory, "USD", "", "CPI m/m", "cpi-mom"},
      {EventSource::forex_factory, "EUR", "", "German Prelim CPI m/m", "cpi-mom"},
      {EventSource::fx_street, "EUR", "DE", "Harmonized Index of Consumer Prices (MoM)",
       "hicp-mom"},
      {EventSource::fx_street, "EUR", "EU", "Harmonized Index of Consumer Prices (MoM)", "cpi-mom"},
      {EventSource::fx_street, "JPY", "JP", "National CPI ex Fresh Food (YoY)",
       "national-core-cpi"},
      {EventSource::fx_street, "JPY", "JP", "National CPI ex Food, Energy (YoY)",
       "national-cpi-ex-food-energy"},
      {EventSource::forex_factory, "GBP", "", "Final Manufacturing PMI", "pmi-manufacturing"},
      {EventSource::fx_street, "GBP", "GB", "S&P Global/CIPS Manufacturing PMI",
       "pmi-manufacturing"},
      {EventSource::fx_street, "USD", "US", "Non Farm Payrolls Forecast", nullptr},
  };
  for (const Case& each : cases) {
    const matcher::Indicator* found =
        catalogue.find(each.site, each.currency, each.country, each.title);
    if (each.id == nullptr) {
      EXPECT_EQ(found, nullptr) << each.title;
      continue;
    }
    ASSERT_NE(found, nullptr) << each.title;
    // Ids repeat between currencies, as cpi-mom does for USD and EUR, so this compares the id
    // without telling whose indicator was found.
    EXPECT_EQ(found->id, each.id) << each.title;
  }
}

}  // namespace
