// A scraping service that refuses every request: each area shows the library's message and an
// empty table, the message panel has every line, and the user's key appears nowhere.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "event_table_model.hpp"
#include "events_panel.hpp"
#include "forex_calendar_view.hpp"
#include "news_view.hpp"
#include "record_table_model.hpp"
#include "records_panel.hpp"
#include "service_stand_in.hpp"
#include "street_calendar_view.hpp"
#include "window_fixture.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A local service answers every request with 403, and the tests check how that failure travels
// from the query to the area's status line and on to the message panel. The fixture points the
// window at this service before each test, so a query needs no further setup. The key is followed
// in both directions: it must reach the service in the request header and must not turn up in the
// texts checked. The last test uses the plain window to show that a rejected address keeps the
// current source.
constexpr const char* api_key = "k3y-that-must-stay-private";

class RefusingService : public app_test::WindowTest {
 protected:
  // The base setup runs first because window() is used here, and the reply is set before the
  // window learns the address.
  void SetUp() override {
    app_test::WindowTest::SetUp();
    service_.reply_with(fxtest::CannedReply{.status = 403, .body = "forbidden"});
    window().apply_source({fxdesk::SourceKind::service, api_key, service_.endpoint()});
  }

  // Each test gets its own fixture object, so the recorded requests start out empty and can be
  // counted exactly.
  fxtest::ServiceStandIn service_;
};

TEST_F(RefusingService, EachAreaShowsTheErrorAndAnEmptyTable) {
  auto& calendar = window().forex_calendar();
  auto& street = window().street_calendar();
  auto& news = window().news();
  // Each query is waited for before the next begins, so the three failures do not overlap.
  run_and_wait(calendar, &fxdesk::ForexCalendarView::query_finished,
               [&] { calendar.show_week(0); });
  run_and_wait(street, &fxdesk::StreetCalendarView::query_finished, [&] { street.show_month(); });
  run_and_wait(news, &fxdesk::NewsView::query_finished, [&] { news.show_stories(); });
  // Messages reach the panel through queued events; let them arrive.
  fxdesk::wait_until([] { return false; }, std::chrono::milliseconds(100));

  EXPECT_TRUE(calendar.panel().model().events().empty());
  EXPECT_TRUE(street.panel().model().events().empty());
  EXPECT_TRUE(news.panel().model().table().empty());
  for (fxdesk::TablePanel* panel : std::initializer_list<fxdesk::TablePanel*>{
           &calendar.panel(), &street.panel(), &news.panel()}) {
    EXPECT_THAT(panel->status_text().toStdString(), HasSubstr("Error fetching HTML content: 403"));
    EXPECT_THAT(panel->status_text().toStdString(), Not(HasSubstr(api_key)));
  }
  const std::string messages = window().messages().toStdString();
  EXPECT_THAT(messages, HasSubstr("Forex Factory calendar: Error fetching HTML content: 403"));
  EXPECT_THAT(messages, HasSubstr("FX Street calendar: Error fetching HTML content: 403"));
  EXPECT_THAT(messages, HasSubstr("Forex Factory news: Error fetching HTML content: 403"));
  EXPECT_THAT(messages, Not(HasSubstr(api_key)));

  // The key went to the service, and only as the bearer token.
  const auto requests = service_.requests();
  // Three areas give three requests, which also shows that a 403 is not tried again.
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& request : requests)
    EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + api_key);
}

TEST_F(RefusingService, TheDemoSourceServesAgainAfterSwitchingBack) {
  // Default settings select the demo source.
  window().apply_source({});
  auto& calendar = window().forex_calendar();
  run_and_wait(calendar, &fxdesk::ForexCalendarView::query_finished, [&] { calendar.show_day(0); });
  EXPECT_FALSE(calendar.panel().model().events().empty());
  // Nothing reached the refusing service, neither when the setup selected it nor during the query
  // after switching back.
  EXPECT_TRUE(service_.requests().empty());
}

using WindowSettings = app_test::WindowTest;

TEST_F(WindowSettings, AnAddressTheLibrariesRefuseChangesNothing) {
  // The first address is plain http to a remote host; the second names the local machine but uses
  // a scheme other than http.
  for (const char* address : {"http://example.com/api/scraper/get/", "ftp://127.0.0.1/x"}) {
    SCOPED_TRACE(address);
    EXPECT_THROW(window().apply_source({fxdesk::SourceKind::service, "key", address}),
                 std::invalid_argument);
    // The throw must come before any setting is replaced: the demo source is still selected and
    // its service still running, so the second address starts from the same state.
    EXPECT_EQ(window().data_source().settings().kind, fxdesk::SourceKind::demo);
    EXPECT_NE(window().data_source().demo_service(), nullptr);
  }
}

}  // namespace
