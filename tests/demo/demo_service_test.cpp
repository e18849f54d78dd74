// DemoService: which page each address gets, and how the service answers over HTTP.

#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <optional>

#include "demo_test_support.hpp"
#include "fxdemo/routes.hpp"
#include "service_stand_in.hpp"

namespace {

using namespace demotest;
using fxdemo::PageKind;
using fxdemo::PageRoute;

// As a string_view this has to be wrapped in std::string before the cases can append a path with
// +.
constexpr std::string_view ff = "https://www.forexfactory.com";
// Already holds a query, so the cases add their parameters with '&'.
constexpr std::string_view widget =
    "https://calendar.fxstreet.com/EventDateWidget/GetMini?culture=en-US";

// Leaves the fourth member at its default; among the cases below only the widget's view=day sets
// it to true.
PageRoute calendar(year_month_day first, year_month_day last) {
  return {PageKind::calendar, first, last};
}

TEST(RouteAddress, EachAddressGetsItsPageForThePeriodAskedFor) {
  // Today is Thursday 5 March 2026; weeks run from Sunday to Saturday.
  const PageRoute this_week = calendar(2026y / March / 1, 2026y / March / 7);
  // Expected for a story's address and also for another path on the site, such as /forums.
  const PageRoute news_item{PageKind::news_item, demo_today, demo_today};
  // A named day selects the whole week around it: jan1.2026 is a Thursday, so its week runs from
  // Sunday 28 December to Saturday 3 January. The week form lets a day past the month's end run
  // on, while the widget's range form refuses 20260230. A range with its end before its start
  // keeps both dates as given, but one spanning a century is refused.
  const struct {
    std::string url;
    // Empty when the address is not served.
    std::optional<PageRoute> route;
  } cases[] = {
      {std::string(ff) + "/calendar?day=today", calendar(demo_today, demo_today)},
      {std::string(ff) + "/calendar?day=tomorrow", calendar(2026y / March / 6, 2026y / March / 6)},
      {std::string(ff) + "/calendar?day=yesterday", calendar(2026y / March / 4, 2026y / March / 4)},
      {std::string(ff) + "/calendar?week=this", this_week},
      {std::string(ff) + "/calendar?week=next", calendar(2026y / March / 8, 2026y / March / 14)},
      {std::string(ff) + "/calendar?week=mar5.2026", this_week},
      {std::string(ff) + "/calendar?week=feb31.2026", this_week},  // runs on to 3 March
      {std::string(ff) + "/calendar?week=jan1.2026",
       calendar(2025y / December / 28, 2026y / January / 3)},
      {std::string(ff) + "/calendar?month=this", calendar(2026y / March / 1, 2026y / March / 31)},
      {std::string(ff) + "/calendar?month=next", calendar(2026y / April / 1, 2026y / April / 30)},
      {std::string(ff) + "/calendar?month=feb.2028",
       calendar(2028y / February / 1, 2028y / February / 29)},
      {"HTTPS://ForexFactory.com/calendar?month=DEC.2025",
       calendar(2025y / December / 1, 2025y / December / 31)},
      {std::string(ff) + "/news", PageRoute{PageKind::news_list, demo_today, demo_today}},
      {std::string(ff) + "/news/1359990-dollar-slips", news_item},
      {std::string(ff) + "/forums", news_item},
      {std::string(widget) + "&view=day&timezone=UTC",
       PageRoute{PageKind::widget, demo_today, demo_today, true}},
      {std::string(widget) + "&view=week&timezone=UTC",
       PageRoute{PageKind::widget, 2026y / March / 1, 2026y / March / 7}},
      {std::string(widget) + "&view=range&start=20251230&end=20260102&timezone=UTC",
       PageRoute{PageKind::widget, 2025y / December / 30, 2026y / January / 2}},
      {std::string(widget) + "&view=range&start=20260310&end=20260302",
       PageRoute{PageKind::widget, 2026y / March / 10, 2026y / March / 2}},
      // Not served:
      {"https://www.example.com/calendar?week=this", std::nullopt},
      {"ftp://www.forexfactory.com/news", std::nullopt},
      {"www.forexfactory.com/news", std::nullopt},
      {std::string(ff) + "/calendar?week=someday", std::nullopt},
      {std::string(ff) + "/calendar?month=mar5.2026", std::nullopt},
      {std::string(ff) + "/calendar?day=xyz1.2026", std::nullopt},
      {std::string(widget) + "&view=month", std::nullopt},
      {std::string(widget) + "&view=range&start=20260230&end=20260301", std::nullopt},
      {std::string(widget) + "&view=range&start=2026-03-01&end=20260301", std::nullopt},
      {std::string(widget) + "&view=range&start=20260301", std::nullopt},
      {std::string(widget) + "&view=range&start=20000101&end=20991231", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fxdemo::route_address(c.url, demo_today), c.route) << c.url;
  }
}

// The expected counts come from calling the generator directly with seed 3 and demo_today, the
// values the fixture gives the service. Changing the seed in the fixture means changing it here
// too.
TEST_F(DemoServiceTest, CalendarQueriesGetTheEventsOfTheirPeriod) {
  kelo::ForexFactory client = calendar_client();
  // std::get throws if the client returned something other than records, which ends the test at
  // once.
  const auto week = std::get<kelo::Records>(client.get_week());
  EXPECT_EQ(week.size(),
            fxdemo::calendar_events(2026y / March / 1, 2026y / March / 7, 3, demo_today).size());
  const auto february = std::get<kelo::Records>(client.get_specific_month(2, 2026));
  EXPECT_EQ(
      february.size(),
      fxdemo::calendar_events(2026y / February / 1, 2026y / February / 28, 3, demo_today).size());
  // A shift of 1 moves the client's "today" query one day on, from Thursday 5 March to Friday 6
  // March.
  client.shift = 1;
  const auto tomorrow = std::get<kelo::Records>(client.get_today());
  // Guards the front() below, which needs at least one record.
  ASSERT_FALSE(tomorrow.empty());
  EXPECT_EQ(tomorrow.front().at("Date").text(), "Fri Mar 6");
}

TEST_F(DemoServiceTest, AnswersFailuresAsTheServiceWould) {
  kelo::ForexFactory client = calendar_client();
  // Each call captures output afresh, so a message from an earlier fetch cannot leak into the next
  // pair. Fifteen characters are exactly the length of "<!DOCTYPE html>", and substr from 0 on an
  // empty page gives an empty string instead of throwing.
  const auto fetch = [&client](std::string_view url) {
    fxtest::StdoutCapture output;
    const std::string page = client.get_page(url);
    return std::pair{page.substr(0, 15), output.text()};
  };
  const std::string week = std::string(ff) + "/calendar?week=this";

  EXPECT_EQ(fetch("https://www.example.com/"),
            (std::pair<std::string, std::string>{"", "Error fetching HTML content: 404\n"}));
  // The forced status applies even to an address that has a page, and stays in force until it is
  // cleared with nullopt.
  service.answer_with_status(403);
  EXPECT_EQ(fetch(week),
            (std::pair<std::string, std::string>{"", "Error fetching HTML content: 403\n"}));
  service.answer_with_status(std::nullopt);
  EXPECT_EQ(fetch(week), (std::pair<std::string, std::string>{"<!DOCTYPE html>", ""}));

  // A plain HTTP client, to send bodies and headers of the test's choosing and to see the status
  // and headers of the reply.
  httplib::Client raw("127.0.0.1", service.port());
  // Valid JSON without a url is answered with 400, unlike a url that is not served, which gets
  // 404.
  const auto no_url = raw.Post("/api/scraper/get/", R"({"timeout": 30})", "application/json");
  // The result converts to false when no response arrived, so this must hold before it is
  // dereferenced.
  ASSERT_TRUE(no_url);
  EXPECT_EQ(no_url->status, 400);
  // Compressing a month's page would cost seconds; the page goes out as it is.
  const auto page = raw.Post("/api/scraper/get/", {{"Accept-Encoding", "br, gzip"}},
                             R"({"url": ")" + week + R"("})", "application/json");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_FALSE(page->has_header("Content-Encoding"));
  EXPECT_TRUE(page->body.starts_with("<!DOCTYPE html>"));
  EXPECT_EQ(raw.Post("/elsewhere", "{}", "application/json")->status, 404);
}

// Uses no fixture, because the test has to destroy the service itself while a request is still
// waiting.
TEST(DemoService, ADelayHoldsTheAnswerBackAndEndingTheServiceCutsItShort) {
  const std::string week = std::string(ff) + "/calendar?week=this";
  auto service = std::make_unique<fxdemo::DemoService>();
  httplib::Client raw("127.0.0.1", service->port());
  const std::string body = R"({"url": ")" + week + R"("})";

  service->set_delay(std::chrono::milliseconds(300));
  // Only a lower bound is checked: a slow machine can lengthen the wait but not shorten it.
  auto started = steady_clock::now();
  ASSERT_TRUE(raw.Post("/api/scraper/get/", body, "application/json"));
  EXPECT_GE(steady_clock::now() - started, milliseconds(300));

  // Ten minutes is far above the five-second limit below, so the test passes only if destruction
  // ends the wait early.
  service->set_delay(std::chrono::minutes(10));
  // launch::async forces a thread of its own; a deferred call would send nothing until get().
  auto pending = std::async(std::launch::async, [&] {
    httplib::Client late("127.0.0.1", service->port());
    return late.Post("/api/scraper/get/", body, "application/json");
  });
  std::this_thread::sleep_for(milliseconds(200));  // let the request reach the service
  // Restarted after the sleep, so that only the destruction is timed.
  started = steady_clock::now();
  service.reset();
  EXPECT_LT(steady_clock::now() - started, seconds(5));
  // Joins the request's outcome without judging it; the test is about how soon the service ends,
  // not what the cut-off caller receives.
  pending.get();
}

}  // namespace
