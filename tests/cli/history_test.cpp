// `history`: an indicator's releases from the event store; offline, the demo's two years.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "fxdemo/history.hpp"
#include "fxdemo/pages.hpp"
#include "fxdesk_run.hpp"
#include "kelo/calendar_events.hpp"
#include "service_stand_in.hpp"

namespace cli_test {
namespace {

namespace fs = std::filesystem;

TEST(History, DemoSourceShowsTheDemosPastReleasesWithTheirSurprise) {
  const TempFolder data;
  const std::map<std::string, std::string> environment{{"XDG_DATA_HOME", data.path.string()}};
  // The currency is given in lower case on purpose of the check below: the rows must still carry
  // "USD".
  const std::vector<std::string> arguments{"--format",   "json", "history", "CPI m/m",
                                           "--currency", "usd",  "--tz",    "America/New_York"};
  const auto result = run_fxdesk(arguments, environment);
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  EXPECT_TRUE(fs::exists(data.path / "fxdesk" / "demo-events.sqlite"));

  // The expected count comes from the same generator of demo events, filtered by currency and
  // name, so it follows the current date instead of being a fixed number.
  const auto releases =
      fxdemo::two_years_of_releases(fxcore::EventSource::forex_factory, kelo::local_today());
  const auto expected = std::count_if(releases.begin(), releases.end(), [](const auto& event) {
    return event.currency == "USD" && event.name == "CPI m/m";
  });
  const auto rows = parsed_json(result.out);
  // More than twelve releases must be expected, so that a generator giving few or none cannot let
  // the size comparison pass with little to show.
  ASSERT_GT(expected, 12);
  ASSERT_EQ(static_cast<long>(rows.size()), expected);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].dump());
    EXPECT_EQ(rows[i]["event"], "CPI m/m");
    EXPECT_EQ(rows[i]["currency"], "USD");
    // Dates are compared as text, oldest first. The comparison is strict, so two rows with the
    // same date fail too.
    if (i > 0) {
      EXPECT_LT(rows[i - 1]["date"].get<std::string>(), rows[i]["date"].get<std::string>());
    }
    ASSERT_TRUE(rows[i]["actual_value"].is_number());
    // The surprise is actual minus forecast: 0.3 against a forecast of 0.2 gives 0.1, compared
    // with a tolerance for floating-point rounding. Without a numeric forecast there is nothing to
    // subtract, and the member must be null.
    if (rows[i]["forecast_value"].is_number())
      EXPECT_DOUBLE_EQ(
          rows[i]["surprise"].get<double>(),
          rows[i]["actual_value"].get<double>() - rows[i]["forecast_value"].get<double>());
    else
      EXPECT_TRUE(rows[i]["surprise"].is_null());
  }

  // A second run reads the same store without filling it again.
  const auto again = run_fxdesk(arguments, environment);
  ASSERT_TRUE(again.exited_with(0)) << again.describe();
  // The whole output is compared, so a release stored twice or changed by the second run would
  // show here.
  EXPECT_EQ(parsed_json(again.out), rows);
}

// A store named with `--db` that does not exist yet gives an empty history, not an error and not
// the demo's releases. The data folder is set as well, to show that the demo store is not created
// there on the side.
TEST(History, ChosenStoreFileIsReadAsItIs) {
  const TempFolder data;
  const auto result = run_fxdesk({"--format", "csv", "history", "CPI m/m", "--currency", "USD",
                                  "--db", (data.path / "mine.sqlite").string()},
                                 {{"XDG_DATA_HOME", data.path.string()}});
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  const auto lines = lines_of(result.out);
  ASSERT_EQ(lines.size(), 1U) << result.out;  // the header of an empty history
  EXPECT_TRUE(lines[0].ends_with(",surprise")) << lines[0];
  EXPECT_FALSE(fs::exists(data.path / "fxdesk" / "demo-events.sqlite"));
}

TEST(History, ServicesEventsAreKeptForTheHistoryUnlessTheUserSaysNo) {
  using namespace std::chrono;
  const TempFolder data;
  fxtest::ServiceStandIn service;
  service.reply_with(
      fxtest::CannedReply{200, fxdemo::calendar_page(2026y / March / 1, 2026y / March / 7)});
  // The key given here takes the place of the empty default in run_fxdesk, so the child sees it.
  const std::map<std::string, std::string> environment{{"XDG_DATA_HOME", data.path.string()},
                                                       {"FXDESK_API_KEY", "a-key"}};
  const fs::path store = data.path / "fxdesk" / "events.sqlite";
  const std::vector<std::string> week{"--service", service.endpoint(), "calendar", "week",
                                      "--of",      "2026-03-04"};

  // The run with `--no-store` has to come first: after the run that keeps events the file would
  // exist anyway, and its absence could not be checked.
  auto not_kept = week;
  not_kept.insert(not_kept.begin(), "--no-store");
  ASSERT_TRUE(run_fxdesk(not_kept, environment).exited_with(0));
  EXPECT_FALSE(fs::exists(store));

  const auto kept = run_fxdesk(week, environment);
  ASSERT_TRUE(kept.exited_with(0)) << kept.describe();
  EXPECT_TRUE(fs::exists(store));

  // The same week is generated again to know what the store should hold. The first event picks the
  // indicator, and the count allows for one that is released several times in the week.
  const auto page = fxdemo::calendar_events(2026y / March / 1, 2026y / March / 7);
  const auto& indicator = page.front();
  const auto expected = std::count_if(page.begin(), page.end(), [&](const auto& event) {
    return event.currency == indicator.currency && event.name == indicator.name;
  });
  // No service address is passed here, so the rows are expected from what the earlier run stored.
  // Both zones are set to UTC.
  const auto history = run_fxdesk({"--format", "json", "history", indicator.name, "--currency",
                                   indicator.currency, "--page-tz", "UTC", "--tz", "UTC"},
                                  environment);
  ASSERT_TRUE(history.exited_with(0)) << history.describe();
  const auto rows = parsed_json(history.out);
  ASSERT_EQ(static_cast<long>(rows.size()), expected) << history.out;
  EXPECT_EQ(rows[0]["event"], indicator.name);
  // An event without an actual value holds an empty string, while the output must have null; a
  // default-constructed JSON value is that null.
  EXPECT_EQ(rows[0]["actual"], indicator.actual.empty() ? nlohmann::ordered_json()
                                                        : nlohmann::ordered_json(indicator.actual));
}

}  // namespace
}  // namespace cli_test
