// The window and the command line share one event store: what the window's store keeps, the
// real `fxdesk history` reads back.

#include <gtest/gtest.h>

#include "fxdesk_run.hpp"
#include "fxproduct/locations.hpp"
#include "fxproduct/period.hpp"
#include "window_store.hpp"

namespace {

using namespace std::chrono;

TEST(FrontEnds, TheCommandLineReadsWhatTheWindowRecorded) {
  const cli_test::TempFolder data;
  // Must come before `default_path` is asked for, so that the window's store lands in the
  // temporary folder and not in the user's own data.
  ASSERT_EQ(::setenv("XDG_DATA_HOME", data.path.c_str(), 1), 0);
  ASSERT_EQ(fxdesk::WindowStore::default_path(),
            fxproduct::default_store_path(fxproduct::StoreKind::live));

  fxcore::CalendarEvents week;
  // Three releases of one indicator on successive days, which the command should return as three
  // rows.
  for (unsigned day = 14; day <= 16; ++day) {
    fxcore::CalendarEvent event;
    event.id = "gdp-" + std::to_string(day);
    event.currency = "GBP";
    event.name = "GDP m/m";
    event.date = 2026y / 12 / day;
    event.time_of_day = 2h;
    event.time_text = "2:00am";
    event.actual = {"0.2%", 0.2, "%", fxcore::Outcome::none};
    week.push_back(event);
  }
  {
    // The block closes the window's store before the command line opens the same file.
    fxdesk::WindowStore store(fxdesk::WindowStore::default_path());
    (void)store.save(
        fxproduct::saved_days(fxcore::EventSource::forex_factory,
                              fxproduct::Period::week_of(2026y / 12 / 16), 2026y / 12 / 16),
        week, sys_days{2026y / 12 / 16} + 12h);
  }

  // The name is typed in another case than the stored "GDP m/m", and the command is given the same
  // data folder.
  const auto result = cli_test::run_fxdesk(
      {"--format", "json", "history", "gdp M/M", "--currency", "GBP", "--tz", "Europe/London"},
      {{"XDG_DATA_HOME", data.path.string()}, {"FXDESK_API_KEY", "front-ends-test"}});
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  const auto rows = cli_test::parsed_json(result.out);
  ASSERT_EQ(rows.size(), 3U) << result.out;
  EXPECT_EQ(rows[0]["event"], "GDP m/m");
  EXPECT_EQ(rows[0]["date"], "2026-12-14");
  // London is five hours ahead of New York in December, so 2:00am on the page is 07:00, which is
  // also the UTC time.
  EXPECT_EQ(rows[0]["time"], "07:00");
  EXPECT_EQ(rows[0]["instant"], "2026-12-14T07:00:00Z");
}

}  // namespace
