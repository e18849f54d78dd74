// The news filter's windows at their edges, and the symbols it knows.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "blackout.hpp"
#include "symbols.hpp"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using fxcore::Impact;
using fxserve::Release;

// A fixed moment, 14:00 UTC, so the results do not depend on the clock of the machine.
constexpr sys_seconds now = sys_days{2026y / December / 16} + 14h;

// The first field joins the currency and the time in seconds, so releases differing in either have
// different texts there.
Release release(std::string currency, sys_seconds at, Impact impact = Impact::high) {
  return {currency + "|" + std::to_string(at.time_since_epoch().count()), currency, "CPI m/m",
          impact, at};
}

// Asks about one symbol with a window from 15 minutes before a high-impact release to 10 minutes
// after it. at(0) throws if no symbol comes back.
fxserve::SymbolBlackout eurusd(const std::vector<Release>& releases) {
  return fxserve::blackout_at({{"EURUSD", {"EUR", "USD"}}}, releases, {15min, 10min, Impact::high},
                              now)
      .symbols.at(0);
}

TEST(Blackout, WindowsIncludeTheirEdges) {
  struct Case {
    const char* what;
    seconds release_from_now;
    bool restricted;
  };
  // Both ends belong to the window, so each edge is tried exactly and one second outside. Positive
  // offsets are releases still to come.
  const Case cases[] = {
      {"exactly `before` ahead", 15min, true},
      {"a second more than `before` ahead", 15min + 1s, false},
      {"at the release", 0s, true},
      {"exactly `after` past", -10min, true},
      {"a second more than `after` past", -10min - 1s, false},
  };
  for (const Case& c : cases) {
    const auto answer = eurusd({release("USD", now + c.release_from_now)});
    EXPECT_EQ(answer.restricted, c.restricted) << c.what;
    if (c.restricted) {
      // The end counts from the release, not from now: a release 15 minutes ahead restricts until
      // now + 25min, and one exactly 10 minutes past until now itself.
      EXPECT_EQ(answer.until, now + c.release_from_now + 10min) << c.what;
      EXPECT_EQ(answer.releases.size(), 1U) << c.what;
    } else {
      EXPECT_FALSE(answer.until) << c.what;
    }
  }
}

// The releases are passed out of order on purpose; the answer has to list them by time.
TEST(Blackout, OverlappingWindowsRunTogetherAndTheNextOneIsNamed) {
  // 14:05 USD, 14:25 EUR (its window opens 14:10, before 14:15 closes the first), 15:30 USD.
  const auto answer = eurusd({release("USD", now + 30min + 65min), release("EUR", now + 25min),
                              release("USD", now + 5min)});
  EXPECT_TRUE(answer.restricted);
  // The windows are 13:50 to 14:15, 14:10 to 14:35 and 15:15 to 15:40. The first two overlap and
  // end together at 14:35; the third stands apart, so its release is not among the two listed.
  EXPECT_EQ(answer.until, now + 35min);
  ASSERT_EQ(answer.releases.size(), 2U);
  EXPECT_EQ(answer.releases[0].at, now + 5min);

  const auto later = eurusd({release("USD", now + 40min)});
  EXPECT_FALSE(later.restricted);
  // Outside a window the answer names when the next one opens: 14:40 less 15 minutes is 14:25.
  EXPECT_EQ(later.next_from, now + 25min);
}

TEST(Blackout, OnlyTheSymbolsCurrenciesAndImpactsCount) {
  EXPECT_FALSE(eurusd({release("JPY", now)}).restricted);
  EXPECT_FALSE(eurusd({release("USD", now, Impact::medium)}).restricted);
  // The settings are left at their defaults here. One restricted symbol is enough to restrict the
  // whole answer, while each symbol keeps its own result.
  const auto two = fxserve::blackout_at({{"EURUSD", {"EUR", "USD"}}, {"USDJPY", {"USD", "JPY"}}},
                                        {release("JPY", now + 1min)}, {}, now);
  EXPECT_TRUE(two.restricted);
  EXPECT_FALSE(two.symbols[0].restricted);
  EXPECT_TRUE(two.symbols[1].restricted);
  // The release is one minute ahead, so an end at now + 16min means the default window stays open
  // 15 minutes after it.
  EXPECT_EQ(two.until, now + 16min);
}

TEST(Symbols, PairsMetalsAndIndicesMapToTheirCurrencies) {
  using List = std::vector<std::string>;
  // Lower case and a suffix such as .m or _cash do not matter. A metal adds no currency of its
  // own, and an index counts for the currency of its country or region.
  EXPECT_EQ(fxserve::symbol_currencies("EURUSD"), (List{"EUR", "USD"}));
  EXPECT_EQ(fxserve::symbol_currencies("gbpjpy.m"), (List{"GBP", "JPY"}));
  EXPECT_EQ(fxserve::symbol_currencies("XAUUSD"), (List{"USD"}));
  EXPECT_EQ(fxserve::symbol_currencies("GER40_cash"), (List{"EUR"}));
  EXPECT_EQ(fxserve::symbol_currencies("US30"), (List{"USD"}));
  // A name that cannot be mapped gives no list at all, which differs from an empty list; a slash
  // inside the pair is not accepted.
  for (const char* unknown : {"", "FOO", "EURUS", "XAUXAG", "EUR/USD"})
    EXPECT_FALSE(fxserve::symbol_currencies(unknown)) << unknown;
}

}  // namespace
