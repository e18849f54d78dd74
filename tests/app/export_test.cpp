// CSV export: the window writes the shown result into a chosen folder exactly as the client's
// own table mode and writer would write it into the working directory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <fstream>
#include <iterator>
#include <sstream>

#include "event_table_model.hpp"
#include "events_panel.hpp"
#include "forex_calendar_view.hpp"
#include "kelo/file_names.hpp"
#include "kelo/kelo.hpp"
#include "news_view.hpp"
#include "record_table_model.hpp"
#include "records_panel.hpp"
#include "window_fixture.hpp"

namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> files_in(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files.push_back(entry.path().filename());
  return files;
}

using WindowExport = app_test::WindowTest;

// Runs the calendar's export into `folder` and waits for it: the file written, or the error.
std::pair<QString, QString> export_calendar(fxdesk::ForexCalendarView& view,
                                            const fs::path& folder) {
  QSignalSpy finished(&view, &fxdesk::ForexCalendarView::export_finished);
  if (!view.export_csv(folder))
    return {{}, QStringLiteral("not started")};
  if (!fxdesk::wait_until([&] { return finished.count() > 0; }, app_test::query_limit))
    return {{}, QStringLiteral("timed out")};
  return {finished.front().at(0).toString(), finished.front().at(1).toString()};
}

TEST_F(WindowExport, CalendarFileMatchesWhatTheClientWritesInTableMode) {
  auto& view = window().forex_calendar();
  run_and_wait(view, &fxdesk::ForexCalendarView::query_finished, [&] { view.show_week(0); });
  ASSERT_FALSE(view.panel().model().events().empty());

  app_test::TemporaryFolder chosen;
  const auto [written, error] = export_calendar(view, chosen.path());
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();

  // The client itself, in table mode, writing the same week into its working directory.
  app_test::TemporaryFolder working;
  {
    app_test::WorkingDirectory inside(working.path());
    kelo::ForexFactory client("demo", 0, false);
    client.set_service_endpoint(window().data_source().service_endpoint());
    kelo::ForexFactory reader("demo");
    reader.set_service_endpoint(window().data_source().service_endpoint());
    const auto records = std::get<kelo::Records>(reader.get_week());
    client.save_and_return(records, "Weekly", false, true);
  }
  const auto expected = files_in(working.path());
  ASSERT_EQ(expected.size(), 1u);
  EXPECT_EQ(fs::path(written.toStdString()), chosen.path() / expected.front());
  EXPECT_THAT(written.toStdString(), ::testing::EndsWith(" - Weekly KELO Data.csv"));
  EXPECT_EQ(file_text(written.toStdString()), file_text(working.path() / expected.front()));
}

TEST_F(WindowExport, NewsFileMatchesWhatTheClientWritesInTableMode) {
  auto& view = window().news();
  run_and_wait(view, &fxdesk::NewsView::query_finished, [&] { view.show_stories(); });

  app_test::TemporaryFolder chosen;
  const fs::path written = view.export_csv(chosen.path());

  app_test::TemporaryFolder working;
  {
    app_test::WorkingDirectory inside(working.path());
    kelo::ForexFactory client("demo", 0, false);
    window().data_source().client_settings().apply_to(client);
    client.get_news_stories();
  }
  EXPECT_EQ(written, chosen.path() / "KELO News Stories.csv");
  EXPECT_EQ(file_text(written), file_text(working.path() / "KELO News Stories.csv"));
}

TEST_F(WindowExport, NothingShownOrNoWritableFolderIsReportedAndLeavesNoFile) {
  app_test::TemporaryFolder chosen;
  auto& view = window().forex_calendar();
  EXPECT_FALSE(view.export_csv(chosen.path())) << "nothing shown yet";
  EXPECT_TRUE(files_in(chosen.path()).empty());

  run_and_wait(view, &fxdesk::ForexCalendarView::query_finished, [&] { view.show_day(0); });
  const auto [written, error] = export_calendar(view, chosen.path() / "missing" / "folder");
  EXPECT_TRUE(written.isEmpty());
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(files_in(chosen.path()).empty());
}

TEST(CalendarFileName, IsBuiltFromTheFirstDateAndTheLabelLikeTheClientBuildsIt) {
  const std::vector<std::tuple<const char*, const char*, std::string>> cases{
      {"Mon Jan 6", "Weekly", "Mon Jan 6 - Weekly KELO Data.csv"},
      {"Tue 1/7", "Daily", "Tue 1-7 - Daily KELO Data.csv"},
      {"..\\..\\x", "Monthly", "..-..-x - Monthly KELO Data.csv"},
  };
  for (const auto& [date, label, expected] : cases) {
    SCOPED_TRACE(date);
    const kelo::RecordTable table(
        kelo::Records{{{"Date", date}, {"Name", "CPI"}}, {{"Date", ""}, {"Name", "GDP"}}});
    EXPECT_EQ(kelo::calendar_file_name(table, label), expected);
  }
}

}  // namespace
