// An indicator's history from a store filled with the demo's two years of past releases: the
// chart's lines and bars and the table hold exactly the stored releases, and the chart follows
// the theme.

#include <gtest/gtest.h>

#include <QChart>
#include <QDateTime>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTimeZone>

#include <chrono>
#include <cmath>

#include "demo_history.hpp"
#include "fxdemo/history.hpp"
#include "history_pane.hpp"
#include "theme.hpp"
#include "window_fixture.hpp"
#include "window_store.hpp"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Fills a store with generated past releases, reads one indicator's history back, and compares
// what the pane draws and lists with those stored releases. The expected numbers are counted from
// the store's own answer, so the tests don't depend on particular demo figures. The history must
// come oldest first: the chart keeps that order from left to right, while the table reverses it.
// This fixed day decides where the demo history ends, which keeps the tests independent of the
// real date.
constexpr year_month_day today = 2026y / December / 16;

// Gives the first series with this name, or null when there is none. A qobject_cast of null is
// null as well, so the callers' null checks catch both a missing series and one of the wrong type.
QAbstractSeries* series_named(QChart& chart, const QString& name) {
  for (QAbstractSeries* series : chart.series())
    if (series->name() == name)
      return series;
  return nullptr;
}

TEST(DemoHistory, FillsTwoYearsOfBothSourcesOnceEndingBeforeTheShownDays) {
  EXPECT_EQ(fxdesk::demo_history_end(today), 2026y / November / 29);  // Sunday before 1 Dec
  app_test::TemporaryFolder folder;
  // The folder is declared before the store, so it is destroyed after it and the database file
  // outlives its user.
  fxdesk::WindowStore store(folder.path() / "events.sqlite");
  const sys_seconds now = sys_days{today} + 9h;
  const std::size_t added = fxdesk::fill_demo_history(store, today, now);
  // Generating both sources again with the same end day gives the expected total, which must equal
  // the number the fill reports as added.
  const auto forex =
      fxdemo::two_years_of_releases(fxcore::EventSource::forex_factory, 2026y / November / 29);
  const auto street =
      fxdemo::two_years_of_releases(fxcore::EventSource::fx_street, 2026y / November / 29);
  EXPECT_EQ(added, forex.size() + street.size());
  // The clock is a day further on, but the store already holds the history, so nothing is added a
  // second time.
  EXPECT_EQ(fxdesk::fill_demo_history(store, today, now + 24h), 0u) << "only on first use";
}

TEST(HistoryPane, ChartsAndListsTheStoredReleasesOfADemoIndicator) {
  app_test::TemporaryFolder folder;
  fxdesk::WindowStore store(folder.path() / "events.sqlite");
  fxdesk::fill_demo_history(store, today, sys_days{today} + 9h);
  // The same generator that fed the store supplies a currency and name that surely occur in it.
  const auto generated = fxdemo::two_years_of_releases(fxcore::EventSource::forex_factory,
                                                       fxdesk::demo_history_end(today));
  ASSERT_FALSE(generated.empty());
  const fxcore::CalendarEvent& sample = generated.front();
  const auto releases =
      store.history(fxcore::EventSource::forex_factory, sample.currency, sample.name);
  // This stops the test before front() and back() are used on an empty or very short history.
  ASSERT_GE(releases.size(), 8u) << "two years of a regular release";

  // Each bool adds 0 or 1, so these are the numbers of points the chart should hold.
  int with_actual = 0, with_forecast = 0, with_surprise = 0;
  for (const auto& release : releases) {
    with_actual += release.event.actual.value.has_value();
    with_forecast += release.event.forecast.value.has_value();
    // A surprise needs both figures and a difference between them: 0.4 against 0.2 counts, 0.3
    // against 0.3 does not, nor does an actual without a forecast.
    with_surprise += release.event.actual.value && release.event.forecast.value &&
                     *release.event.actual.value != *release.event.forecast.value;
  }

  fxdesk::HistoryPane pane;
  pane.resize(900, 700);
  pane.show_history(QString::fromStdString(sample.currency + ' ' + sample.name), releases);
  auto* actual = qobject_cast<QLineSeries*>(series_named(pane.chart(), QStringLiteral("Actual")));
  auto* forecast =
      qobject_cast<QLineSeries*>(series_named(pane.chart(), QStringLiteral("Forecast")));
  auto* surprise =
      qobject_cast<QScatterSeries*>(series_named(pane.chart(), QStringLiteral("Surprise")));
  ASSERT_NE(actual, nullptr);
  ASSERT_NE(forecast, nullptr);
  ASSERT_NE(surprise, nullptr);
  EXPECT_EQ(actual->count(), with_actual);
  EXPECT_EQ(forecast->count(), with_forecast);
  EXPECT_EQ(surprise->count(), with_surprise);
  // The first point is the oldest release; the table lists the newest first.
  EXPECT_DOUBLE_EQ(actual->at(0).y(), *releases.front().event.actual.value);
  // Releases are spaced by their dates, not by their order.
  ASSERT_GE(actual->count(), 3);
  // The x values are milliseconds since the epoch; reading them in UTC keeps the local zone from
  // shifting the day.
  const auto day_of = [](double ms) {
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), QTimeZone::utc()).date();
  };
  EXPECT_EQ(day_of(actual->at(0).x()), QDate(int(releases.front().event.date->year()),
                                             unsigned(releases.front().event.date->month()),
                                             unsigned(releases.front().event.date->day())));
  // 24.0 * 3600 * 1000 is 86,400,000 ms, one day. Points placed by their index would lie only 1
  // apart and fail here.
  for (int i = 1; i < actual->count(); ++i)
    EXPECT_GE(actual->at(i).x() - actual->at(i - 1).x(), 24.0 * 3600 * 1000)
        << "each release lies at least a day after the one before";
  // The table has a row for each release, including those that have no point on a line.
  ASSERT_EQ(pane.table().rowCount(), static_cast<int>(releases.size()));
  // Row 0 is the newest release, the last in the oldest-first history; column 2 holds the actual.
  EXPECT_EQ(pane.table().item(0, 2)->text().toStdString(), releases.back().event.actual.text);

  // Going to dark and then to light makes at least one call change the colours, whichever theme
  // the pane began with.
  pane.set_theme(fxdesk::Theme::dark());
  EXPECT_EQ(pane.chart().backgroundBrush().color(), fxdesk::Theme::dark().surface);
  pane.set_theme(fxdesk::Theme::light());
  EXPECT_EQ(pane.chart().backgroundBrush().color(), fxdesk::Theme::light().surface);
}

// Two releases made by hand, one with only an actual and one with only a forecast, cover each kind
// of gap. They are passed oldest first, so the pending one of December becomes table row 0 and the
// November one row 1.
TEST(HistoryPane, LeavesEmptyFiguresOutOfTheChartAndBlankInTheTable) {
  fxstore::StoredEvent released;
  released.event.date = 2026y / November / 12;
  released.event.actual.text = "0.4%";
  released.event.actual.value = 0.4;
  released.event.actual.unit = "%";
  fxstore::StoredEvent pending = released;
  pending.event.date = 2026y / December / 10;
  // The copy brought the 0.4% along; resetting the whole figure clears text, value and unit
  // together.
  pending.event.actual = {};
  pending.event.forecast.text = "0.2%";
  pending.event.forecast.value = 0.2;
  pending.event.forecast.unit = "%";

  fxdesk::HistoryPane pane;
  pane.show_history(QStringLiteral("USD CPI m/m"), {released, pending});
  auto* actual = qobject_cast<QLineSeries*>(series_named(pane.chart(), QStringLiteral("Actual")));
  ASSERT_NE(actual, nullptr);
  // Only the November release gives a point; a gap drawn as 0 would make the count 2.
  EXPECT_EQ(actual->count(), 1);
  ASSERT_EQ(pane.table().rowCount(), 2);
  EXPECT_EQ(pane.table().item(0, 2)->text(), QString()) << "no actual yet: blank, not 0";
  EXPECT_EQ(pane.table().item(0, 4)->text(), QString()) << "no surprise without an actual";
  EXPECT_EQ(pane.table().item(1, 3)->text(), QString());
}

}  // namespace
