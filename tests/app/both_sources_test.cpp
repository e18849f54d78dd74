// The "Both sources" area: both sites' releases side by side, with the sites' times in one zone,
// their disagreements marked, and the summary of the pairing; against hand-made events and the
// offline demo source.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>

#include "both_sources_model.hpp"
#include "both_sources_panel.hpp"
#include "both_sources_view.hpp"
#include "data_source.hpp"
#include "display_zones.hpp"
#include "event_wait.hpp"
#include "fxdemo/pages.hpp"
#include "record_filter_proxy.hpp"
#include "source_comparison.hpp"
#include "window_fixture.hpp"

namespace {

using namespace std::chrono;
using fxdesk::BothSourcesModel;
using ::testing::HasSubstr;

// The unit is "%" even without a value. An empty text with no value stands for a figure the site
// leaves blank.
fxcore::Figure figure(std::string text, std::optional<double> value) {
  return {std::move(text), value, "%", fxcore::Outcome::none};
}

// One row as a site lists it, filled by position in the brace lists below, so the order of the
// fields matters. Hour and minute are in that site's own zone, not in UTC.
struct Listing {
  std::string currency;
  std::string name;
  int hour;
  int minute;
  std::string actual;
  std::optional<double> actual_value;
  std::string forecast;
  std::optional<double> forecast_value;
};

// Puts every listing on 3 March 2026, when New York is at UTC-5 and London at UTC. The event
// itself carries no zone; that is passed in beside the list when the two are compared.
fxcore::CalendarEvent event_of(fxcore::EventSource source, const Listing& listing) {
  fxcore::CalendarEvent event;
  event.source = source;
  event.date = 2026y / March / 3;
  event.time_of_day = hours(listing.hour) + minutes(listing.minute);
  event.currency = listing.currency;
  event.name = listing.name;
  // Only Forex Factory rows get an impact here, so a release listed by FX Street alone has to show
  // an empty impact cell.
  event.impact =
      source == fxcore::EventSource::forex_factory ? fxcore::Impact::high : fxcore::Impact::unknown;
  event.actual = figure(listing.actual, listing.actual_value);
  event.forecast = figure(listing.forecast, listing.forecast_value);
  return event;
}

// Reads through data(), as a view would. A role without a value also comes back as an empty
// string.
QString cell(const BothSourcesModel& model, int row, int column, int role = Qt::DisplayRole) {
  return model.data(model.index(row, column), role).toString();
}

// A cell without a background gives an invalid colour, which counts as unmarked.
bool marked(const BothSourcesModel& model, int row, int column) {
  return model.data(model.index(row, column), Qt::BackgroundRole).value<QColor>().isValid();
}

// The row whose Forex Factory (or, without one, FX Street) name is `name`.
int row_named(const BothSourcesModel& model, const QString& name) {
  // Looks at both name columns of a row, so a release that only FX Street lists is found too. A
  // missing name is recorded as a failure and row 0 returned, so the test runs on and its later
  // checks may fail as well.
  for (int row = 0; row < model.rowCount(); ++row)
    if (cell(model, row, BothSourcesModel::forex_factory_event) == name ||
        cell(model, row, BothSourcesModel::fx_street_event) == name)
      return row;
  ADD_FAILURE() << "no row for " << name.toStdString();
  return 0;
}

// Forex Factory writes New York times, the widget was asked for London times: 8:30 in New York
// is 13:30 in London, and both show as 22:30 in Tokyo.
class BothSourcesModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zones_.set_display_zone(QTimeZone("Asia/Tokyo"));
    using enum fxcore::EventSource;
    // The first four have a partner in the other list; the crude oil release has none.
    fxcore::CalendarEvents ff = {
        event_of(forex_factory, {"USD", "CPI m/m", 8, 30, "0.3%", 0.3, "0.2%", 0.2}),
        event_of(forex_factory, {"USD", "Retail Sales m/m", 8, 30, "", {}, "0.4%", 0.4}),
        event_of(forex_factory, {"EUR", "German Prelim CPI m/m", 8, 0, "", {}, "0.5%", 0.5}),
        event_of(forex_factory, {"USD", "ISM Manufacturing PMI", 10, 0, "", {}, "", {}}),
        event_of(forex_factory, {"USD", "Crude Oil Inventories", 10, 30, "", {}, "", {}}),
    };
    // The same releases under the other site's names and in London time. Retail sales carries a
    // different forecast, the third entry is an hour late, and the last one has no partner.
    fxcore::CalendarEvents fxs = {
        event_of(fx_street,
                 {"USD", "Consumer Price Index (MoM)", 13, 30, "0.3%", 0.3, "0.2%", 0.2}),
        event_of(fx_street, {"USD", "Retail Sales (MoM)", 13, 30, "", {}, "0.6%", 0.6}),
        event_of(fx_street,
                 {"EUR", "Consumer Price Index (MoM) Prelim", 14, 0, "", {}, "0.5%", 0.5}),
        event_of(fx_street, {"USD", "ISM Manufacturing PMI", 15, 0, "", {}, "", {}}),
        event_of(fx_street, {"CAD", "BoC Interest Rate Decision", 15, 0, "", {}, "", {}}),
    };
    // The third name does not say which country it is about, while its partner says "German"; the
    // code supplies that.
    fxs[2].country_code = "DE";
    // Each list travels with the zone its times are written in. Swapping the two would shift the
    // times by five hours in opposite directions.
    model_.set_comparison(fxdesk::compare_sources(std::move(ff), QTimeZone("America/New_York"),
                                                  std::move(fxs), QTimeZone("Europe/London")));
  }

  // Declared before the model, which is built on it, and so destroyed after it.
  fxdesk::DisplayZones zones_;
  BothSourcesModel model_{zones_};
};

TEST_F(BothSourcesModelTest, PairsAcrossZonesAndMarksEachDisagreementWithItsReason) {
  // Ten listings make six rows: four pairs use up eight, and one is left on either side. The two
  // disagreements are among the pairs.
  EXPECT_EQ(model_.summary_text().toStdString(),
            "4 paired, 1 only on Forex Factory, 1 only on FX Street, 2 disagree");
  ASSERT_EQ(model_.rowCount(), 6);

  // `marked` is the complete set of coloured columns, not just a part of it; an empty `reason`
  // means the tooltip is not looked at.
  struct Expected {
    const char* name;
    const char* differs;
    std::set<int> marked;
    const char* reason;
  };
  using M = BothSourcesModel;
  // For the German release, 8:00 in New York is 22:00 in Tokyo, while 14:00 in London is 23:00,
  // which gives the hour in the tooltip. The CPI pair, 8:30 against 13:30, is the same instant and
  // stays unmarked.
  const Expected expected[] = {
      {"CPI m/m", "", {}, ""},
      {"Retail Sales m/m",
       "Forecast",
       {M::forex_factory_forecast, M::fx_street_consensus, M::differs},
       "Forecast 0.4% on Forex Factory, consensus 0.6% on FX Street"},
      {"German Prelim CPI m/m",
       "Time",
       {M::forex_factory_time, M::fx_street_time, M::differs},
       "Times differ by 1 h 00 min: Forex Factory 22:00, FX Street 23:00"},
  };
  for (const auto& want : expected) {
    SCOPED_TRACE(want.name);
    const int row = row_named(model_, QString::fromUtf8(want.name));
    EXPECT_TRUE(model_.release(row).paired());
    EXPECT_EQ(cell(model_, row, M::differs), want.differs);
    // Goes through all columns, so a mark too many fails just like a missing one.
    for (int column = 0; column < M::count; ++column)
      EXPECT_EQ(marked(model_, row, column), want.marked.contains(column)) << "column " << column;
    if (*want.reason) {
      EXPECT_THAT(cell(model_, row, M::differs, Qt::ToolTipRole).toStdString(),
                  HasSubstr(want.reason));
    }
  }

  const int cpi = row_named(model_, QStringLiteral("CPI m/m"));
  EXPECT_EQ(cell(model_, cpi, M::forex_factory_time), "22:30");
  EXPECT_EQ(cell(model_, cpi, M::fx_street_time), "22:30");
  EXPECT_EQ(cell(model_, cpi, M::date), "Tue 3 Mar");
  EXPECT_EQ(cell(model_, cpi, M::fx_street_event), "Consumer Price Index (MoM)");
}

TEST_F(BothSourcesModelTest, TheFirstClickOnDiffersPutsTheDisagreementsOnTop) {
  // Sorted through the proxy. An ordinary ascending text order would put the empty cells first, so
  // this order has to be made on purpose.
  fxdesk::RecordFilterProxy sorted(model_);
  sorted.sort(BothSourcesModel::differs, Qt::AscendingOrder);
  std::vector<std::string> order;
  for (int row = 0; row < sorted.rowCount(); ++row)
    order.push_back(sorted.index(row, BothSourcesModel::differs).data().toString().toStdString());
  // 2 disagreements and 2 releases on one site only, then the 2 matches.
  ASSERT_EQ(order.size(), 6u);
  // The order among the first four is left open; it only matters that each has something to say.
  for (std::size_t row = 0; row < 4; ++row)
    EXPECT_NE(order[row], "") << "row " << row;
  EXPECT_EQ(order[4], "");
  EXPECT_EQ(order[5], "");
}

TEST_F(BothSourcesModelTest, AReleaseOnOneSiteOnlyLeavesTheOtherSideEmpty) {
  using M = BothSourcesModel;
  // One release from either side, so that emptiness is checked in both directions.
  const int ff_only = row_named(model_, QStringLiteral("Crude Oil Inventories"));
  const int fxs_only = row_named(model_, QStringLiteral("BoC Interest Rate Decision"));
  EXPECT_EQ(cell(model_, ff_only, M::differs), "Only Forex Factory");
  EXPECT_EQ(cell(model_, fxs_only, M::differs), "Only FX Street");
  for (const int column : {M::fx_street_event, M::fx_street_time, M::fx_street_actual,
                           M::fx_street_consensus, M::fx_street_previous}) {
    EXPECT_EQ(cell(model_, ff_only, column), "") << column;
    // The empty side is coloured as well and its tooltip gives the reason, so a gap cannot be
    // taken for a figure that is not out yet.
    EXPECT_TRUE(marked(model_, ff_only, column));
    EXPECT_EQ(cell(model_, ff_only, column, Qt::ToolTipRole), "Listed on Forex Factory only");
  }
  for (const int column : {M::forex_factory_event, M::forex_factory_actual,
                           M::forex_factory_forecast, M::forex_factory_previous})
    EXPECT_EQ(cell(model_, fxs_only, column), "") << column;
  // Shared columns are filled from whichever site lists the release.
  EXPECT_EQ(cell(model_, fxs_only, M::currency), "CAD");
  EXPECT_EQ(cell(model_, fxs_only, M::impact), "") << "FX Street gives no impact here";
  // No figure on either side: empty cells, never a made-up 0.
  const int pmi = row_named(model_, QStringLiteral("ISM Manufacturing PMI"));
  EXPECT_EQ(cell(model_, pmi, M::forex_factory_forecast), "");
  EXPECT_EQ(cell(model_, pmi, M::fx_street_consensus), "");
}

TEST_F(BothSourcesModelTest, TheDisplayZoneMovesBothSitesTimes) {
  // Changed after the comparison was set and without setting it again, so the model has to follow
  // the zone by itself. Both sites' times become 08:30, although London's page said 13:30.
  zones_.set_display_zone(QTimeZone("America/New_York"));
  const int cpi = row_named(model_, QStringLiteral("CPI m/m"));
  EXPECT_EQ(cell(model_, cpi, BothSourcesModel::forex_factory_time), "08:30");
  EXPECT_EQ(cell(model_, cpi, BothSourcesModel::fx_street_time), "08:30");
}

// The demo source for a week in the past: the generator knows which widget row lists which
// calendar event, so the counts of the summary are known.
class BothSourcesViewTest : public ::testing::Test {
 protected:
  // The view goes first, while the source it queries still exists; then running queries get time
  // to end, so none reaches into the next test.
  void TearDown() override {
    view_.reset();
    ASSERT_TRUE(fxdesk::wait_for_fetches(app_test::query_limit)) << "a query outlived its test";
  }

  // The demo's live calendars seen a fortnight after that week, whatever the day of the run.
  static constexpr std::chrono::local_seconds demo_now =
      std::chrono::local_days{2026y / March / 18} + 12h;
  // The fixed clock makes the demo data the same on each run. The source and the zones are
  // declared before the view, which is built on both, and therefore outlive it.
  fxdesk::DataSource source_{[] { return demo_now; }};
  fxdesk::DisplayZones zones_;
  std::unique_ptr<fxdesk::BothSourcesView> view_ =
      std::make_unique<fxdesk::BothSourcesView>(fxdesk::AreaContext{source_, zones_});
};

TEST_F(BothSourcesViewTest, ADemoWeekShowsPairsOneSiteReleasesAndDisagreements) {
  zones_.set_display_zone(QTimeZone("Europe/London"));
  // Attached before the query starts, so its end cannot be missed.
  QSignalSpy finished(view_.get(), &fxdesk::Area::query_finished);
  // 4 March is a Wednesday; the view has to widen it to the week from Sunday to Saturday.
  view_->show_week_of(QDate(2026, 3, 4));
  ASSERT_TRUE(fxdesk::wait_until([&] { return finished.count() > 0; }, app_test::query_limit));

  // The truth: calendar events of Sunday 1 to Saturday 7 March, and the widget's rows.
  const auto calendar = fxdemo::calendar_events_at(2026y / March / 1, 2026y / March / 7, demo_now);
  const auto widget = fxdemo::widget_events_at(2026y / March / 1, 2026y / March / 7, demo_now);
  // Only the eight currencies FX Street's client keeps are compared.
  const std::set<std::string> majors = {"USD", "EUR", "GBP", "JPY", "AUD", "CAD", "CHF", "NZD"};
  // A set, so that a calendar event listed by more than one widget row counts as one pair.
  std::set<std::uint32_t> listed_by_widget;
  std::size_t widget_only = 0;
  for (const auto& row : widget) {
    if (!majors.contains(row.currency))
      continue;
    // An id of 0 marks a widget row without a calendar event behind it; such rows can only be on
    // FX Street's side.
    if (row.calendar_id != 0)
      listed_by_widget.insert(row.calendar_id);
    else
      ++widget_only;
  }
  // The calendar is cut to the same eight currencies as the widget rows, or the difference below
  // would count releases that are never compared.
  const auto compared = std::ranges::count_if(calendar, [&](const fxdemo::CalendarEvent& event) {
    return majors.contains(event.currency);
  });
  matcher::MatchSummary truth;
  truth.paired = listed_by_widget.size();
  // What the calendar has and the widget does not. The subtraction is unsigned and holds because
  // the ids gathered above belong to calendar events of the same week and currencies.
  truth.only_forex_factory = static_cast<std::size_t>(compared) - listed_by_widget.size();
  truth.only_fx_street = widget_only;

  BothSourcesModel& model = view_->panel().model();
  const matcher::MatchSummary& summary = model.comparison().match.summary;
  // These three counts are known from the generator. The number of disagreements is not, so it is
  // only required to be above zero here and is checked against the rows further down.
  EXPECT_EQ(summary.paired, truth.paired);
  EXPECT_EQ(summary.only_forex_factory, truth.only_forex_factory);
  EXPECT_EQ(summary.only_fx_street, truth.only_fx_street);
  EXPECT_GT(summary.paired, 0U);
  EXPECT_GT(summary.only_forex_factory + summary.only_fx_street, 0U);
  EXPECT_GT(summary.disagree, 0U);
  EXPECT_EQ(view_->panel().summary_text().toStdString(), summary.text());

  // The rows say the same as the summary.
  matcher::MatchSummary counted;
  // Counts again from what the cells say, independently of the summary the matcher made.
  for (int row = 0; row < model.rowCount(); ++row) {
    const QString differs = cell(model, row, BothSourcesModel::differs);
    const bool paired = model.release(row).paired();
    counted.paired += paired ? 1 : 0;
    counted.only_forex_factory += differs == "Only Forex Factory" ? 1 : 0;
    counted.only_fx_street += differs == "Only FX Street" ? 1 : 0;
    // Releases on one site only also have text in this column, so a row counts as a disagreement
    // only if it is paired as well.
    counted.disagree += paired && !differs.isEmpty() ? 1 : 0;
    EXPECT_EQ(marked(model, row, BothSourcesModel::differs), !differs.isEmpty()) << row;
  }
  // Compares the disagreements too, which the generator's figures could not check.
  EXPECT_EQ(counted, summary);
  EXPECT_THAT(view_->panel().status_text().toStdString(), HasSubstr("Week of 1 Mar 2026"));
}

TEST_F(BothSourcesViewTest, TheFiltersOfTheOtherTabsApply) {
  QSignalSpy finished(view_.get(), &fxdesk::Area::query_finished);
  view_->show_week_of(QDate(2026, 3, 4));
  ASSERT_TRUE(fxdesk::wait_until([&] { return finished.count() > 0; }, app_test::query_limit));
  fxdesk::BothSourcesPanel& panel = view_->panel();
  auto& proxy = panel.proxy();
  // The row count before any filter, the measure for whether the currency filter removes
  // something.
  const int all = proxy.rowCount();

  panel.currency_box().setCurrentText(QStringLiteral("JPY"));
  // Some rows must be left, or the loop below would pass without checking one; fewer than before,
  // or the filter did nothing.
  ASSERT_GT(proxy.rowCount(), 0);
  ASSERT_LT(proxy.rowCount(), all);
  for (int row = 0; row < proxy.rowCount(); ++row)
    EXPECT_EQ(proxy.index(row, BothSourcesModel::currency).data().toString(), "JPY");

  // Back to the first entry before the next filter is tried, so that each is tested alone and not
  // on top of the JPY choice.
  panel.currency_box().setCurrentIndex(0);
  panel.impact_box().setCurrentIndex(panel.impact_box().count() - 1);  // "High only"
  ASSERT_GT(proxy.rowCount(), 0);
  for (int row = 0; row < proxy.rowCount(); ++row)
    EXPECT_EQ(proxy.index(row, BothSourcesModel::impact).data().toString(), "High");

  panel.impact_box().setCurrentIndex(0);
  // Typed in lower case, while the cells say "Only FX Street": the text filter ignores case and
  // also searches the column that names the difference.
  panel.filter_box().setText(QStringLiteral("only fx street"));
  ASSERT_GT(proxy.rowCount(), 0);
  // A release found this way has no Forex Factory side, so its name there must be empty.
  for (int row = 0; row < proxy.rowCount(); ++row)
    EXPECT_EQ(proxy.index(row, BothSourcesModel::forex_factory_event).data().toString(), "");
}

}  // namespace
