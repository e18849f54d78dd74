// Releases the two sites title differently must pair, look-alikes must not: a few cases of each
// kind (the catalogue holds the rest), each a Forex Factory row against one FX Street row near
// its time.

#include <gtest/gtest.h>

#include "match_support.hpp"

namespace {

using namespace matchtest;
using fxcore::EventSource;

// One row of each site and whether the two are the same release. Both rows get the default date of
// row(), so the times are offsets from the midnight of one shared day, each in its own site's
// zone.
struct KindCase {
  const char* currency;
  const char* flag;  // FX Street's
  const char* forex_factory;
  // Five hours behind UTC in these tests, so 14h here and 19h in the FX Street column are the same
  // instant.
  std::optional<std::chrono::minutes> forex_factory_time;  // New York
  const char* fx_street;
  // May pass 24h, because the date is shared: 22:30 in New York is 03:30 UTC on the next day,
  // written as 27h + 30min. Writing 3h + 30min instead would put the row a whole day too early and
  // outside the pairing window.
  std::optional<std::chrono::minutes> fx_street_time;  // UTC
  bool same_release;
};

// Names the missing time in the table; a row with it has a date but no time of day.
constexpr auto untimed = std::nullopt;

TEST(KindRules, PairTheSameReleaseAndNothingElse) {
  // Nearly all rows that must not pair still share the same instant, so it is the title or the
  // flag that has to keep them apart. The exceptions are the ISM row, 15 minutes off (10:00 in New
  // York is 15:00 UTC, against 14:45), and the holiday against the payrolls, where only one side
  // has a time. When adding a look-alike, keep the times equal, or the case may pass for the wrong
  // reason.
  const KindCase cases[] = {
      // Rate decisions by bank and rate.
      {"USD", "US", "Federal Funds Rate", 14h, "Fed Interest Rate Decision", 19h, true},
      {"GBP", "GB", "Official Bank Rate", 7h, "BoE Interest Rate Decision", 12h, true},
      {"AUD", "AU", "Cash Rate", 22h + 30min, "RBA Interest Rate Decision", 27h + 30min, true},
      {"EUR", "EU", "Main Refinancing Rate", 8h + 15min, "ECB Interest Rate Decision", 13h + 15min,
       true},
      {"EUR", "EU", "Main Refinancing Rate", 8h + 15min, "ECB Deposit Rate Decision", 13h + 15min,
       false},
      {"CNY", "CN", "1-y Loan Prime Rate", 20h + 15min, "PBoC Loan Prime Rate 5Y", 25h + 15min,
       false},
      {"USD", "US", "Federal Funds Rate", 14h, "Fed Monetary Policy Statement", 19h, false},
      // Speeches by speaker and bank.
      {"USD", "US", "FOMC Member Waller Speaks", 14h, "Fed's Waller speech", 19h, true},
      {"USD", "US", "FOMC Member Waller Speaks", 14h, "Fed's Bowman speech", 19h, false},
      {"USD", "US", "Fed Chair Powell Testifies", 10h, "Fed's Chair Powell testifies", 15h, true},
      {"EUR", "EU", "ECB President Lagarde Speaks", 9h, "ECB's Lagarde speech", 14h, true},
      {"EUR", "EU", "ECB Vice President de Guindos Speaks", 9h, "ECB's de Guindos speech", 14h,
       true},
      {"EUR", "EU", "ECB President Lagarde Speaks", 9h, "ECB's de Guindos speech", 14h, false},
      // Auctions by tenor.
      {"USD", "US", "10-y Bond Auction", 13h, "10-Year Note Auction", 18h, true},
      {"USD", "US", "10-y Bond Auction", 13h, "30-Year Bond Auction", 18h, false},
      {"USD", "US", "30-y Bond Auction", 13h, "30-Year TIPS Auction", 18h, false},
      {"EUR", "DE", "German 10-y Bond Auction", 5h + 30min, "10-Year Bund Auction", 10h + 30min,
       true},
      {"EUR", "FR", "German 10-y Bond Auction", 5h + 30min, "10-Year OAT Auction", 10h + 30min,
       false},
      // Holidays by currency and day, under the holiday's own name.
      {"USD", "US", "Bank Holiday", untimed, "Independence Day", untimed, true},
      {"EUR", "DE", "German Bank Holiday", untimed, "Whit Monday", untimed, true},
      {"EUR", "FR", "German Bank Holiday", untimed, "Christmas Day", untimed, false},
      {"USD", "US", "Bank Holiday", untimed, "Nonfarm Payrolls", 13h + 30min, false},
      // "Core" as each country means it.
      {"JPY", "JP", "National Core CPI y/y", 18h + 30min, "National CPI ex Fresh Food (YoY)",
       23h + 30min, true},
      {"JPY", "JP", "National Core CPI y/y", 18h + 30min, "National CPI ex Food, Energy (YoY)",
       23h + 30min, false},
      {"JPY", "JP", "Tokyo Core CPI y/y", 18h + 30min, "Tokyo CPI ex Food, Energy (YoY)",
       23h + 30min, false},
      {"USD", "US", "Core CPI m/m", 8h + 30min, "Consumer Price Index ex Food & Energy (MoM)",
       13h + 30min, true},
      {"USD", "US", "Core Retail Sales m/m", 8h + 30min, "Retail Sales ex Autos (MoM)", 13h + 30min,
       true},
      {"USD", "US", "Core Retail Sales m/m", 8h + 30min, "Retail Sales Control Group", 13h + 30min,
       false},
      {"USD", "US", "Core Durable Goods Orders m/m", 8h + 30min,
       "Durable Goods Orders ex Transportation", 13h + 30min, true},
      {"GBP", "GB", "Core Retail Sales m/m", 2h, "Retail Sales ex-Fuel (MoM)", 7h, true},
      // Surveys under their sponsors' names, flash and final against the sponsor's title.
      {"EUR", "EU", "Flash Manufacturing PMI", 4h, "HCOB Manufacturing PMI", 9h, true},
      {"JPY", "JP", "Flash Services PMI", 19h + 30min, "Jibun Bank Services PMI", 24h + 30min,
       true},
      {"GBP", "GB", "Final Manufacturing PMI", 4h + 30min, "S&P Global/CIPS Manufacturing PMI",
       9h + 30min, true},
      {"USD", "US", "ISM Manufacturing PMI", 10h, "S&P Global Manufacturing PMI", 14h + 45min,
       false},
      {"CNY", "CN", "Manufacturing PMI", 20h + 30min, "Caixin Manufacturing PMI", 25h + 30min,
       false},
      {"EUR", "EU", "Flash Manufacturing PMI", 4h, "HCOB Composite PMI", 9h, false},
      // Long official names.
      {"EUR", "EU", "CPI Flash Estimate y/y", 5h, "Harmonized Index of Consumer Prices (YoY)", 10h,
       true},
      {"USD", "US", "Crude Oil Inventories", 10h + 30min, "EIA Crude Oil Stocks Change",
       15h + 30min, true},
      {"USD", "US", "Advance GDP q/q", 8h + 30min, "Gross Domestic Product Annualized", 13h + 30min,
       true},
      {"USD", "US", "ADP Non-Farm Employment Change", 8h + 15min, "ADP Employment Change",
       13h + 15min, true},
      {"USD", "US", "ADP Non-Farm Employment Change", 8h + 15min, "Nonfarm Payrolls", 13h + 15min,
       false},
      // Look-alikes at the same minute.
      {"USD", "US", "CPI m/m", 8h + 30min, "Consumer Price Index n.s.a (MoM)", 13h + 30min, false},
      {"CAD", "CA", "Ivey PMI", 10h, "Ivey Purchasing Managers Index", 15h, false},
      {"CAD", "CA", "Ivey PMI", 10h, "Ivey Purchasing Managers Index s.a", 15h, true},
      {"EUR", "DE", "German Prelim CPI m/m", 8h, "Harmonized Index of Consumer Prices (MoM)", 13h,
       false},
      {"CNY", "CN", "Trade Balance", 22h, "Trade Balance USD", 27h, false},
      // What the catalogue does not know, by its words.
      {"USD", "US", "Construction Spending m/m", 10h, "Construction Spending (MoM)", 15h, true},
      {"USD", "US", "Wholesale Inventories m/m", 10h, "Wholesale Inventories (YoY)", 15h, false},
  };
  for (const KindCase& each : cases) {
    // The flag stays empty on this side, so a country can only come from the title: "German 10-y
    // Bond Auction" has to pair with a DE row and not with an FR one through the word "German".
    const fxcore::CalendarEvents forex_factory = {row(EventSource::forex_factory, each.currency, "",
                                                      each.forex_factory, each.forex_factory_time)};
    const fxcore::CalendarEvents fx_street = {
        row(EventSource::fx_street, each.currency, each.flag, each.fx_street, each.fx_street_time)};
    // Each case is matched on its own, one row against one. A pair that is refused is therefore
    // refused on its own merits, not because another row was a better partner.
    const matcher::MatchResult result = match_new_york_utc(forex_factory, fx_street);
    // With one row on each side the count is 0 or 1. A failed expectation does not stop the loop,
    // so the remaining cases still run, and the message names the two titles.
    EXPECT_EQ(result.summary.paired, each.same_release ? 1u : 0u)
        << each.forex_factory << " / " << each.fx_street;
  }
}

// Between two FX Street rows that fit a Forex Factory title equally well, the one whose
// qualifiers fit better, then the one whose figures agree, wins in either order.
TEST(KindRules, SpecificBeforeGeneralInAnyOrder) {
  // One Forex Factory title with two FX Street candidates, of which the first named must win.
  struct Case {
    const char* currency;
    const char* forex_factory;
    const char* chosen;
    const char* other;
    const char* previous;  // the Forex Factory row's and the chosen row's previous figure
  };
  // With no figures the titles decide: for a Forex Factory title that states no adjustment, s.a.
  // beats n.s.a., the balance in the row's own currency beats the one in USD, and a title stating
  // the same period beats one stating none. The third case turns the second round: both candidates
  // are the same, but the USD row now shares the previous figure 5.2, and that outweighs the
  // currency in the title.
  const Case cases[] = {
      {"USD", "Wholesale Inventories m/m", "Wholesale Inventories s.a. (MoM)",
       "Wholesale Inventories n.s.a. (MoM)", ""},
      {"SEK", "Trade Balance", "Trade Balance SEK", "Trade Balance USD", ""},
      {"SEK", "Trade Balance", "Trade Balance USD", "Trade Balance SEK", "5.2"},
      {"USD", "Wholesale Inventories m/m", "Wholesale Inventories (MoM)", "Wholesale Inventories",
       ""},
  };
  for (const Case& each : cases) {
    // 10h in New York is 15h UTC, the time of both candidates, so nearness in time cannot settle
    // the choice.
    fxcore::CalendarEvent forex_factory =
        row(EventSource::forex_factory, each.currency, "", each.forex_factory, 10h);
    fxcore::CalendarEvent chosen = row(EventSource::fx_street, each.currency, "", each.chosen, 15h);
    fxcore::CalendarEvent other = row(EventSource::fx_street, each.currency, "", each.other, 15h);
    // Without a figure the three rows keep what row() gave them. The test also keeps std::stod
    // from an empty string, on which it throws.
    if (*each.previous != '\0') {
      // The text and the number are separate fields, so both are set by hand to describe the same
      // figure.
      forex_factory.previous.text = chosen.previous.text = each.previous;
      forex_factory.previous.value = chosen.previous.value = std::stod(each.previous);
      // The other candidate gets a figure that disagrees, 1.0 against 5.2, rather than none at
      // all.
      other.previous.text = "1.0";
      other.previous.value = 1.0;
    }
    // The result holds the FX Street index for the single Forex Factory row, and the chosen row is
    // listed first here, hence 0.
    EXPECT_EQ(pairing(match_new_york_utc({forex_factory}, {chosen, other}), 1), std::vector<int>{0})
        << each.chosen;
    // The same candidates swapped, so the expected index becomes 1. A matcher that simply took the
    // first or the last of two equal candidates would fail one of these two expectations.
    EXPECT_EQ(pairing(match_new_york_utc({forex_factory}, {other, chosen}), 1), std::vector<int>{1})
        << each.chosen;
  }
}

}  // namespace
