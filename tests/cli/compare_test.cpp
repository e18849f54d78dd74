// `compare`: both sites' events of one period, release by release, on the demo source.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>

#include "brellin/brellin.hpp"
#include "fxdemo/pages.hpp"
#include "fxdesk_run.hpp"
#include "kelo/calendar_events.hpp"

namespace cli_test {
namespace {

using namespace std::chrono;

TEST(Compare, EveryEventOfBothSitesIsInOneReleaseAndTheSummaryCountsThem) {
  const auto result = run_fxdesk(
      {"--format", "json", "compare", "week", "--of", "2026-03-04", "--tz", "America/New_York"});
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  std::smatch counts;
  const std::regex summary(
      R"(fxdesk: (\d+) paired, (\d+) only on Forex Factory, (\d+) only on FX Street, (\d+) disagree)");
  ASSERT_TRUE(std::regex_search(result.err, counts, summary)) << result.err;

  const auto releases = parsed_json(result.out);
  std::map<std::string, int> by_status;
  int forex_factory_events = 0;
  int disagreeing = 0;
  for (const auto& release : releases) {
    SCOPED_TRACE(release.dump());
    const std::string status = release["status"];
    ++by_status[status];
    EXPECT_EQ(release["forex_factory_event"].is_null(), status == "only_fx_street");
    EXPECT_EQ(release["fx_street_event"].is_null(), status == "only_forex_factory");
    forex_factory_events += release["forex_factory_event"].is_null() ? 0 : 1;
    disagreeing += status == "paired" && !release["differences"].is_null() ? 1 : 0;
  }
  EXPECT_EQ(by_status["paired"], std::stoi(counts[1]));
  EXPECT_EQ(by_status["only_forex_factory"], std::stoi(counts[2]));
  EXPECT_EQ(by_status["only_fx_street"], std::stoi(counts[3]));
  EXPECT_EQ(disagreeing, std::stoi(counts[4]));
  EXPECT_GT(by_status["paired"], by_status["only_forex_factory"] + by_status["only_fx_street"]);

  // Every Forex Factory event of a currency the FX Street client keeps; others are left out.
  const auto generated =
      fxdemo::calendar_events(2026y / March / 1, 2026y / March / 7, 1, kelo::local_today());
  const auto majors = brellin::Brellin("key").currency_list();
  const auto of_majors = std::ranges::count_if(generated, [&](const auto& event) {
    return std::ranges::find(majors, event.currency) != majors.end();
  });
  EXPECT_LT(of_majors, static_cast<std::ptrdiff_t>(generated.size()));
  EXPECT_EQ(forex_factory_events, of_majors);
}

// "2026-03-02T14:30:00Z" as a time point.
sys_seconds utc_seconds(const std::string& text) {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  EXPECT_EQ(
      std::sscanf(text.c_str(), "%d-%u-%uT%d:%d:%dZ", &year, &month, &day, &hour, &minute, &second),
      6)
      << text;
  return sys_days{std::chrono::year{year} / month / day} + hours{hour} + minutes{minute} +
         seconds{second};
}

TEST(Compare, DisplayZoneOnlyMovesTheShownTimesNotThePairing) {
  const std::vector<std::string> week{"--format", "json",       "compare", "week",
                                      "--of",     "2026-03-04", "--tz"};
  auto in_zone = [&](const std::string& zone) {
    auto arguments = week;
    arguments.push_back(zone);
    const auto result = run_fxdesk(arguments);
    EXPECT_TRUE(result.exited_with(0)) << result.describe();
    return parsed_json(result.out);
  };
  const auto new_york = in_zone("America/New_York");
  // The week before the clock change: New York is five hours behind UTC.
  for (const auto& row : new_york) {
    SCOPED_TRACE(row.dump());
    if (row["time"].is_null()) {
      EXPECT_TRUE(row["instant"].is_null());
      continue;
    }
    const std::string shown =
        row["date"].get<std::string>() + "T" + row["time"].get<std::string>().append(":00Z");
    EXPECT_EQ(utc_seconds(row["instant"]), utc_seconds(shown) + hours{5});
  }
  for (const std::string zone : {"Europe/London", "Asia/Tokyo"}) {
    SCOPED_TRACE(zone);
    const auto shown = in_zone(zone);
    ASSERT_EQ(shown.size(), new_york.size());
    for (std::size_t row = 0; row < shown.size(); ++row) {
      SCOPED_TRACE(shown[row].dump());
      for (const char* field : {"status", "differences", "instant", "forex_factory_event",
                                "fx_street_event", "time_difference_minutes"})
        EXPECT_EQ(shown[row][field], new_york[row][field]) << field;
      EXPECT_EQ(shown[row]["zone"], zone);
    }
  }
}

TEST(Compare, ImpactFilterKeepsForexFactoryReleasesOfThatImpact) {
  const auto result = run_fxdesk({"--format", "jsonl", "compare", "range", "2026-03-02",
                                  "2026-03-03", "--impact", "high", "--currency", "USD"});
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  const auto lines = lines_of(result.out);
  ASSERT_FALSE(lines.empty());
  for (const auto& line : lines) {
    const auto release = parsed_json(line);
    EXPECT_EQ(release["impact"], "high") << line;
    EXPECT_EQ(release["currency"], "USD") << line;
    EXPECT_NE(release["status"], "only_fx_street") << line;
  }
}

}  // namespace
}  // namespace cli_test
