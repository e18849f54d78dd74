// CSV export: the window writes the shown result into a chosen folder exactly as the client's
// own table mode and writer would write it into the working directory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>

#include <algorithm>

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

// The tests export what the window shows and compare the result with an independent source: files
// the client writes itself, or the rows and figure texts of the table. Each comparison runs the
// query first, since an export needs a shown result, and then writes into temporary folders, so
// the two sides never share a directory. The calendar's export reports through a signal, while the
// news export and the export of shown rows return their result directly. Files are read in binary,
// so line endings count in the comparisons.
std::string file_text(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Gives bare names, subfolders included, without descending into them. The order is whatever the
// directory iterator yields, so callers expect either no entry or exactly one.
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
  // The spy has to exist before the export starts, or a signal sent early would be missed and the
  // wait would run to its limit.
  QSignalSpy finished(&view, &fxdesk::ForexCalendarView::export_finished);
  // A refused start sends no signal to wait for, so it is answered at once with an error text.
  if (!view.export_csv(folder))
    return {{}, QStringLiteral("not started")};
  if (!fxdesk::wait_until([&] { return finished.count() > 0; }, app_test::query_limit))
    return {{}, QStringLiteral("timed out")};
  // The signal carries the written path first and the error second; the one that does not apply is
  // empty.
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
    // The client writes into the process's working directory, so the change is confined to this
    // block and the checks below use full paths.
    app_test::WorkingDirectory inside(working.path());
    kelo::ForexFactory client("demo", 0, false);
    client.set_service_endpoint(window().data_source().service_endpoint());
    // A second client with default arguments returns the week as records, which std::get requires;
    // it would throw if the result held another alternative. The table mode client then only has
    // to save them.
    kelo::ForexFactory reader("demo");
    reader.set_service_endpoint(window().data_source().service_endpoint());
    const auto records = std::get<kelo::Records>(reader.get_week());
    client.save_and_return(records, "Weekly", false, true);
  }
  const auto expected = files_in(working.path());
  // Exactly one file makes front() valid, and its name becomes the expected name of the window's
  // export.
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
    // Takes over the window's own settings so that both sides read the same stories.
    window().data_source().client_settings().apply_to(client);
    // The return value is not needed; the file written along the way is what gets compared.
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
  // Neither level of this path exists, so the file cannot be opened and the failure comes back as
  // an error text.
  const auto [written, error] = export_calendar(view, chosen.path() / "missing" / "folder");
  EXPECT_TRUE(written.isEmpty());
  EXPECT_FALSE(error.isEmpty());
  // Directories would be listed too, so this also shows that the export did not create the absent
  // "missing" folder.
  EXPECT_TRUE(files_in(chosen.path()).empty());
}

TEST(CalendarFileName, IsBuiltFromTheFirstDateAndTheLabelLikeTheClientBuildsIt) {
  // Slashes and backslashes in the date become dashes, so "Tue 1/7" gives "Tue 1-7" and "..\..\x"
  // gives "..-..-x", a plain file name that cannot lead into another folder.
  const std::vector<std::tuple<const char*, const char*, std::string>> cases{
      {"Mon Jan 6", "Weekly", "Mon Jan 6 - Weekly KELO Data.csv"},
      {"Tue 1/7", "Daily", "Tue 1-7 - Daily KELO Data.csv"},
      {"..\\..\\x", "Monthly", "..-..-x - Monthly KELO Data.csv"},
  };
  for (const auto& [date, label, expected] : cases) {
    SCOPED_TRACE(date);
    // The second record has a blank date, so the name has to come from the first row.
    const kelo::RecordTable table(
        kelo::Records{{{"Date", date}, {"Name", "CPI"}}, {{"Date", ""}, {"Name", "GDP"}}});
    EXPECT_EQ(kelo::calendar_file_name(table, label), expected);
  }
}

}  // namespace

// The trader's export: exactly the rows the table shows (filters applied), the page's figure
// texts with their units, blanks blank, in the format the file's ending names, and never over an
// existing file unless asked.
TEST_F(WindowExport, ShownRowsExportHoldsWhatTheTableShows) {
  auto& view = window().forex_calendar();
  run_and_wait(view, &fxdesk::ForexCalendarView::query_finished, [&] { view.show_week(0); });
  QComboBox& currency = view.panel().currency_box();
  // findText returns -1 for an absent entry, and setting that index would clear the selection
  // instead of filtering.
  ASSERT_GE(currency.findText(QStringLiteral("USD")), 0);
  currency.setCurrentIndex(currency.findText(QStringLiteral("USD")));
  const auto shown = view.panel().shown_events();
  ASSERT_FALSE(shown.empty());
  // The filter must hide at least one event; otherwise the row count below could not tell a
  // filtered export from a full one.
  ASSERT_LT(shown.size(), view.panel().model().events().size());

  app_test::TemporaryFolder folder;
  const fs::path csv = folder.path() / "week.csv";
  // An empty string means success and any other text is the error. The false argument forbids
  // replacing an existing file.
  ASSERT_TRUE(window().export_shown_to(csv, false).isEmpty());
  std::istringstream lines(file_text(csv));
  std::string header;
  // The header is taken off first so that rows counts events only.
  std::getline(lines, header);
  std::size_t rows = 0;
  bool blank_figure_seen = false;
  for (std::string line; std::getline(lines, line);) {
    ++rows;
    EXPECT_THAT(line, ::testing::HasSubstr("USD"));
    // A blank figure turned into a number would show up as a field of 0.0.
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(",0.0,")));
    // Two commas in a row are an empty field; one such line in the whole file is enough.
    blank_figure_seen = blank_figure_seen || line.find(",,") != std::string::npos;
  }
  EXPECT_EQ(rows, shown.size());
  EXPECT_TRUE(blank_figure_seen) << "a figure the page leaves empty is exported empty";
  const bool units_kept = std::any_of(shown.begin(), shown.end(), [&](const auto& event) {
    return !event.previous.text.empty() &&
           file_text(csv).find(event.previous.text) != std::string::npos;
  });
  EXPECT_TRUE(units_kept) << "the page's figure texts, units included, are exported";

  // An existing file is kept unless the trader asked to replace it; the other formats by ending.
  const std::string before = file_text(csv);
  // The same path a second time must give an error and leave the earlier content as it was.
  EXPECT_FALSE(window().export_shown_to(csv, false).isEmpty());
  EXPECT_EQ(file_text(csv), before);
  EXPECT_TRUE(window().export_shown_to(folder.path() / "week.ics", false).isEmpty());
  EXPECT_THAT(file_text(folder.path() / "week.ics"), ::testing::StartsWith("BEGIN:VCALENDAR"));
  EXPECT_TRUE(window().export_shown_to(folder.path() / "week.xlsx", false).isEmpty());
  // An xlsx workbook is a zip archive, and those begin with the letters PK.
  EXPECT_THAT(file_text(folder.path() / "week.xlsx"), ::testing::StartsWith("PK"));
}
