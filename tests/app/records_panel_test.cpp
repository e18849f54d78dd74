// The table of one area: carried dates, sorting by number, the text and currency filters, the
// status line, and start-up warnings shown once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

#include "main_window.hpp"
#include "record_filter_proxy.hpp"
#include "record_table_model.hpp"
#include "records_panel.hpp"
#include "window_fixture.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Checks what the records panel shows for a small fixed calendar, from the cells up to the status
// line and the stale mark. A table wrapped in an outcome goes in through show_outcome, and the
// tests read the result back through the proxy, so sorting and filtering are part of what they
// see. The rows mix empty texts, an absent time, whole and fractional numbers and a repeated
// currency, one for each display rule. Panel state carries over from one outcome to the next: the
// chosen currency and the last good rows survive, so the order of the calls matters in the later
// tests. The last test looks at the main window's start-up warnings instead.
kelo::RecordTable small_calendar() {
  return kelo::RecordTable(kelo::Records{
      {{"Date", "Mon Jan 6"},
       {"Time", "8:30am"},
       {"Currency", "USD"},
       {"Name", "CPI m/m"},
       {"Actual", 10.0}},
      {{"Date", ""}, {"Time", ""}, {"Currency", "EUR"}, {"Name", "German ZEW"}, {"Actual", 9.5}},
      {{"Date", "Tue Jan 7"},
       {"Time", std::nullopt},
       {"Currency", "USD"},
       {"Name", "Retail Sales"},
       {"Actual", 0}},
      {{"Date", ""},
       {"Time", "2:00pm"},
       {"Currency", "JPY"},
       {"Name", "BOJ Rate"},
       {"Actual", -0.1}},
  });
}

// The shown texts of `column`, top to bottom, as the view shows them.
std::vector<std::string> shown(fxdesk::RecordsPanel& panel, int column) {
  // Rows are counted and read on the proxy, so hidden rows are missing here and the order is the
  // sorted one.
  std::vector<std::string> texts;
  auto& proxy = panel.proxy();
  for (int row = 0; row < proxy.rowCount(); ++row)
    texts.push_back(proxy.index(row, column).data().toString().toStdString());
  return texts;
}

// Each test starts from a fresh panel that already shows the small calendar as "This week",
// fetched in 420 ms.
class Panel : public ::testing::Test {
 protected:
  void SetUp() override {
    panel_.show_outcome(
        app_test::outcome_of("This week", small_calendar(), std::chrono::milliseconds(420)));
  }
  // The first argument names the column behind the currency filter; the second lists the columns
  // whose empty texts are filled from the row above.
  fxdesk::RecordsPanel panel_{"Currency", {"Date", "Time"}};
};

TEST_F(Panel, ShowsColumnsInOrderAndCarriesEmptyDatesAndTimesFromAbove) {
  auto& model = panel_.model();
  std::vector<std::string> headers;
  for (int column = 0; column < model.columnCount(); ++column)
    headers.push_back(
        model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
  EXPECT_THAT(headers, ElementsAre("Date", "Time", "Currency", "Name", "Actual"));
  // Row 1 has an empty date and takes "Mon Jan 6" from row 0; row 3 takes "Tue Jan 7" from row 2.
  EXPECT_THAT(shown(panel_, 0), ElementsAre("Mon Jan 6", "Mon Jan 6", "Tue Jan 7", "Tue Jan 7"));
  // The empty text in row 1 becomes "8:30am", while the absent time in row 2 stays blank.
  EXPECT_THAT(shown(panel_, 1), ElementsAre("8:30am", "8:30am", "", "2:00pm"));
  EXPECT_THAT(shown(panel_, 4), ElementsAre("10.0", "9.5", "0", "-0.1"));
  // Carried values are muted; the table itself keeps the client's empty texts.
  EXPECT_TRUE(model.index(1, 0).data(Qt::ForegroundRole).isValid());
  // A row's own value has no colour of its own, so the view's default text colour applies.
  EXPECT_FALSE(model.index(0, 0).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(model.table().cell(1, 0), fxcore::Value(""));
}

TEST_F(Panel, SortsFiguresAsNumbersAndDatesInTableOrder) {
  // Compared as text, "10.0" would come before "9.5"; compared as numbers it comes last.
  panel_.table_view().sortByColumn(4, Qt::AscendingOrder);
  EXPECT_THAT(shown(panel_, 4), ElementsAre("-0.1", "0", "9.5", "10.0"));
  // Descending gives the exact reverse of the table's order. Rows 0 and 1 both show "Mon Jan 6",
  // yet German ZEW comes before CPI m/m, so equal dates are ordered by their place in the table.
  panel_.table_view().sortByColumn(0, Qt::DescendingOrder);
  EXPECT_THAT(shown(panel_, 3), ElementsAre("BOJ Rate", "Retail Sales", "German ZEW", "CPI m/m"));
}

TEST_F(Panel, TextAndCurrencyFiltersNarrowTheRowsAndTheCount) {
  auto& currencies = panel_.currency_box();
  std::vector<std::string> offered;
  offered.reserve(static_cast<std::size_t>(currencies.count()));
  for (int item = 0; item < currencies.count(); ++item)
    offered.push_back(currencies.itemText(item).toStdString());
  // USD occurs twice but is offered once, and the currencies are in alphabetical order after the
  // entry for all.
  EXPECT_THAT(offered, ElementsAre("All currencies", "EUR", "JPY", "USD"));

  currencies.setCurrentText("USD");
  EXPECT_THAT(shown(panel_, 3), ElementsAre("CPI m/m", "Retail Sales"));
  // Spaces around the text and its case don't count. The currency filter still applies, so a row
  // must pass both.
  panel_.filter_box().setText("  retail ");
  EXPECT_THAT(shown(panel_, 3), ElementsAre("Retail Sales"));
  // Item 0 is "All currencies", which lifts the currency filter.
  currencies.setCurrentIndex(0);
  panel_.filter_box().setText("jan 7");  // a carried date matches too
  EXPECT_THAT(shown(panel_, 3), ElementsAre("Retail Sales", "BOJ Rate"));

  // A new result keeps the chosen currency when it still occurs.
  currencies.setCurrentText("JPY");
  // With the text filter cleared, only the kept currency can account for the single row that is
  // left.
  panel_.filter_box().clear();
  panel_.show_outcome(app_test::outcome_of("Next week", small_calendar()));
  EXPECT_EQ(currencies.currentText(), "JPY");
  EXPECT_THAT(shown(panel_, 3), ElementsAre("BOJ Rate"));
}

TEST_F(Panel, StatusLineSaysWhatHowManyAndHowLongOrWhatWentWrong) {
  // 420 ms is shown in seconds with two decimals, so 0.42 s.
  EXPECT_THAT(panel_.status_text().toStdString(), HasSubstr("This week: 4 rows in 0.42 s"));
  EXPECT_FALSE(panel_.stale());

  // Notes about single rows are no failure and stay off the status line.
  panel_.show_outcome(
      app_test::outcome_of("Next week", small_calendar(), {},
                           {"Error parsing datetime: Tentative, does not match the pattern"}));
  EXPECT_THAT(panel_.status_text().toStdString(), Not(HasSubstr("Tentative")));
  EXPECT_THAT(panel_.status_text().toStdString(), Not(HasSubstr("Messages")));

  // A failed fetch with nothing shown before: the empty table and the library's line.
  fxdesk::RecordsPanel fresh{"Currency", {"Date", "Time"}};
  // No rows and two messages: the first message is quoted and the other is only counted, as "+1
  // more".
  fresh.show_outcome(app_test::outcome_of(
      "Today", {}, {}, {"Error fetching HTML content: 403", "Warning: no table"}));
  EXPECT_THAT(fresh.status_text().toStdString(), HasSubstr("Today: 0 rows in 0.00 s (at "));
  EXPECT_THAT(fresh.status_text().toStdString(),
              HasSubstr(" — Error fetching HTML content: 403 (+1 more in Messages)"));
  EXPECT_EQ(fresh.model().rowCount(), 0);
  // Stale describes older rows still on show, and this panel never had any.
  EXPECT_FALSE(fresh.stale());
  // The last argument is an error instead of a message, and it gives the "failed" wording.
  fresh.show_outcome(app_test::outcome_of("Week", {}, {}, {}, "missing key: \"Date\""));
  EXPECT_THAT(fresh.status_text().toStdString(), HasSubstr("Week failed: missing key"));
}

// Covers three forms of failure: two reported as messages and one as an error. Each must leave the
// earlier rows in place and say when they were fetched.
TEST_F(Panel, AFailedRefreshKeepsTheLastGoodRowsMarkedStale) {
  for (const auto& failed :
       {app_test::outcome_of("This week", {}, {}, {"Error fetching HTML content: 500"}),
        app_test::outcome_of("This week", {}, {}, {"An error occurred: timed out"}),
        app_test::outcome_of("This week", {}, {}, {}, "connection refused")}) {
    SCOPED_TRACE(failed.messages.empty() ? failed.error.toStdString()
                                         : failed.messages.front().toStdString());
    // A good result begins each round, so no case inherits the stale mark of the one before. Its
    // label differs from the failed one, which shows that the status names both.
    panel_.show_outcome(app_test::outcome_of("Next week", small_calendar()));
    // Skips the four characters of "(at " and takes the eight of a time such as 09:05:07. It is
    // read now because the failure replaces this status text.
    const std::string fetched_at = panel_.status_text().toStdString().substr(
        panel_.status_text().toStdString().find("(at ") + 4, 8);
    panel_.show_outcome(failed);
    EXPECT_EQ(panel_.model().rowCount(), 4);
    EXPECT_TRUE(panel_.stale());
    EXPECT_EQ(panel_.stale_text().toStdString(), "Stale: last good fetch " + fetched_at);
    EXPECT_THAT(panel_.status_text().toStdString(), HasSubstr("This week failed: "));
    EXPECT_THAT(panel_.status_text().toStdString(),
                HasSubstr("still showing next week as fetched at " + fetched_at));
    // Still stale after a second failure; the next good fetch clears the mark.
    panel_.show_outcome(failed);
    EXPECT_TRUE(panel_.stale());
    EXPECT_THAT(panel_.stale_text().toStdString(), HasSubstr(fetched_at));
  }
  // No rows, but no message or error either, so this counts as a good fetch: it replaces the old
  // rows and clears the mark.
  panel_.show_outcome(app_test::outcome_of("This week", {}));
  EXPECT_FALSE(panel_.stale());
  EXPECT_EQ(panel_.model().rowCount(), 0) << "an empty week that was fetched is shown empty";
}

// Empty and blank-only text give no lines and no button; two lines give two messages and one
// button that counts them.
TEST(StartupWarnings, AreShownOnceAndOnlyWhenThereAreAny) {
  for (const auto& [warnings, expected_lines] :
       std::vector<std::pair<QString, int>>{{"", 0}, {"  \n ", 0}, {"first\nsecond", 2}}) {
    SCOPED_TRACE(warnings.toStdString());
    fxdesk::WindowOptions options;
    options.load_on_start = false;
    options.startup_warnings = warnings;
    fxdesk::MainWindow window(options);
    const QString messages = window.messages();
    // The prefix is written once per warning, so counting it counts the lines.
    EXPECT_EQ(messages.count(QStringLiteral("Start-up: ")), expected_lines);
    auto* button = window.findChild<QToolButton*>(QStringLiteral("startupWarnings"));
    ASSERT_NE(button, nullptr);
    // The window is never shown, so isVisible() would be false in every case; isHidden() tells
    // whether the button itself was hidden.
    EXPECT_EQ(!button->isHidden(), expected_lines > 0);
    // Only the two-line case gets here, which is why the number in the button text can be fixed.
    if (expected_lines > 0) {
      EXPECT_EQ(messages.count(QStringLiteral("Start-up: first")), 1);
      EXPECT_EQ(button->text(), QStringLiteral("2 start-up warnings"));
    }
  }
}

}  // namespace
