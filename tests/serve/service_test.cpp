// The service's API against the real program on the offline demo source: every endpoint, the
// token, bad requests, the flood limit, the bridge files, and its start and end.

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "serve_fixture.hpp"

namespace serve_test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Keeps ASCII letters, digits and "-_.~" and writes each other byte as % and two upper-case hex
// digits, so "a|b" becomes "a%7Cb". The loop variable is unsigned because std::isalnum is
// undefined for negative values and %02X would print more than two digits for them.
std::string percent_encoded(const std::string& text) {
  std::string out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      // Room for the percent sign, two digits and the terminating null.
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      out += escape;
    }
  }
  return out;
}

// Tests of this suite share one service and its store, so a test must not stop the service or
// count on another test having run before it.
class ServiceTest : public ServeSuite {};

// Takes a whole week unfiltered first and uses it as the yardstick: the filtered answer must be
// smaller, and the second source is asked for the same days.
TEST_F(ServiceTest, CalendarAnswersWithTheCommandLinesFieldsAndFilters) {
  const json week = get_json("/v1/calendar?period=week");
  EXPECT_EQ(week["source"], "forex_factory");
  EXPECT_EQ(week["zone"], "UTC");
  ASSERT_GT(week["events"].size(), 20U);
  for (const json& row : week["events"]) {
    for (const char* field :
         {"source", "id", "date", "time", "time_text", "zone", "currency", "impact", "event",
          "actual", "actual_value", "actual_mark", "forecast", "forecast_value", "previous",
          "previous_value", "previous_revised_from", "detail_url"})
      ASSERT_TRUE(row.contains(field)) << field;
    // Figures are numbers or null, never a made-up 0 for an empty text.
    EXPECT_TRUE(row["forecast_value"].is_number() || row["forecast_value"].is_null());
    // Checked in one direction only: a missing text must have no figure, while a text that is
    // present may still have a null figure.
    if (row["actual"].is_null()) {
      EXPECT_TRUE(row["actual_value"].is_null());
    }
    // The dates are compared as text, which matches calendar order because year-month-day with
    // leading zeros sorts that way.
    EXPECT_GE(row["date"].get<std::string>(), week["from"].get<std::string>());
    EXPECT_LE(row["date"].get<std::string>(), week["to"].get<std::string>());
  }

  // The currency is given once in lower case, yet the rows must carry "USD", so this also covers
  // the folding of case.
  const json usd = get_json("/v1/calendar?period=week&currency=usd,EUR&impact=high&tz=Asia/Tokyo");
  EXPECT_EQ(usd["zone"], "Asia/Tokyo");
  ASSERT_FALSE(usd["events"].empty());
  for (const json& row : usd["events"]) {
    EXPECT_TRUE(row["currency"] == "USD" || row["currency"] == "EUR") << row;
    EXPECT_EQ(row["impact"], "high");
  }
  // Strictly fewer rows, so a filter that was accepted but ignored would fail here.
  EXPECT_LT(usd["events"].size(), week["events"].size());

  const json street =
      get_json("/v1/calendar?source=fx_street&from=" + week["from"].get<std::string>() +
               "&to=" + week["to"].get<std::string>());
  EXPECT_EQ(street["source"], "fx_street");
  EXPECT_FALSE(street["events"].empty());
}

TEST_F(ServiceTest, NextEventsAndTheirStoredHistory) {
  const json next = get_json("/v1/next?impact=medium&currency=USD,EUR,GBP,JPY&limit=3");
  ASSERT_FALSE(next["events"].empty());
  ASSERT_LE(next["events"].size(), 3U);
  // Starts below zero so that the first row passes with 0 seconds to go; after that equal times
  // are allowed, since several releases can share a minute, but a step back is not.
  long long previous = -1;
  for (const json& row : next["events"]) {
    EXPECT_GE(row["seconds_to_go"].get<long long>(), previous);
    previous = row["seconds_to_go"].get<long long>();
  }
  // The key goes into the path encoded, because characters such as "|" cannot stand there as they
  // are; the answer must give it back in its plain form.
  const std::string key = next["events"][0]["key"];
  const json event = get_json("/v1/events/" + percent_encoded(key));
  EXPECT_EQ(event["key"], key);
  EXPECT_EQ(event["event"]["event"], next["events"][0]["event"]);
  EXPECT_TRUE(event["surprise"].is_null());  // not released yet
  EXPECT_TRUE(event["history"].is_array());
  EXPECT_TRUE(event["revisions"].is_array());
}

TEST_F(ServiceTest, ChangesCompareNewsHealthAndMetrics) {
  const json changes = get_json("/v1/changes?since=0");
  EXPECT_TRUE(changes["changes"].is_array());
  EXPECT_TRUE(changes["cursor"].is_string());

  const json compare = get_json("/v1/compare?period=week");
  EXPECT_FALSE(compare["releases"].empty());
  EXPECT_TRUE(compare["summary"].is_string());
  // Collects the distinct statuses, as only the presence of one paired release matters and not
  // which row holds it.
  std::set<std::string> statuses;
  for (const json& release : compare["releases"])
    statuses.insert(release["status"].get<std::string>());
  EXPECT_TRUE(statuses.contains("paired"));

  const json news = get_json("/v1/news");
  ASSERT_FALSE(news["stories"].empty());
  // A link can hold "&" or "?" of its own, which would cut the url parameter short if it were not
  // encoded.
  const std::string link = news["stories"][0]["link"];
  const json item = get_json("/v1/news/item?url=" + percent_encoded(link));
  EXPECT_EQ(item["url"], link);
  EXPECT_TRUE(item["title"].is_string());
  EXPECT_TRUE(item["links"].is_array());

  // The health check needs no token, and says which source serves.
  const Answer health = get(port(), "/v1/health");
  ASSERT_EQ(health.status, 200);
  const json status = json::parse(health.body);
  EXPECT_EQ(status["source"], "demo");
  EXPECT_TRUE(status["version"].is_string());
  EXPECT_TRUE(status["store_bytes"].is_number());
  EXPECT_TRUE(status["sources"]["forex_factory"]["last_success"].is_string());

  // This test may run alone in its own service: a calendar answer of its own for the histogram.
  EXPECT_FALSE(get_json("/v1/calendar?period=today").is_null());
  const Answer metrics = get(port(), "/metrics", bearer(token()));
  ASSERT_EQ(metrics.status, 200);
  EXPECT_TRUE(metrics.headers.at("content-type").starts_with("text/plain"));
  // These are substring searches in the metrics text. The compare counter is there because of the
  // compare request made above, and the credits entry includes its value, so it also checks that
  // the demo source spent none.
  for (const char* name : {"fxdesk_requests_total{route=\"compare\",status=\"200\"}",
                           "fxdesk_request_seconds_bucket{route=\"calendar\",le=\"0.01\"}",
                           "fxdesk_fetches_total{source=\"forex_factory\"}",
                           "fxdesk_api_credits_used_total 0", "fxdesk_stream_clients"})
    EXPECT_NE(metrics.body.find(name), std::string::npos) << name;
}

TEST_F(ServiceTest, EveryRequestButHealthNeedsTheToken) {
  struct stat status {};
  ASSERT_EQ(::stat((root() / "token").c_str(), &status), 0);
  // The mask keeps the permission bits alone; 0600 means that only the owner can read or write the
  // token.
  EXPECT_EQ(status.st_mode & 0777, 0600U);
  EXPECT_EQ(token().size(), 64U);

  // Changes the character at index 10 and keeps the length: an "a" becomes "b", anything else
  // becomes "a". The result therefore always differs from the token, and a check of the length
  // alone would let it through.
  const std::string wrong = std::string(token()).replace(10, 1, token()[10] == 'a' ? "b" : "a");
  // No header, one wrong character, a token one character short, and the right token under another
  // scheme: each must be refused in the same way.
  const std::map<std::string, std::string> cases[] = {
      {}, bearer(wrong), bearer(token().substr(0, 63)), {{"Authorization", "Basic " + token()}}};
  for (const auto& headers : cases) {
    const Answer answer = get(port(), "/v1/calendar?period=today", headers);
    EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(answer.headers.at("www-authenticate"), "Bearer");
    EXPECT_EQ(json::parse(answer.body)["error"]["status"], 401);
  }
  EXPECT_EQ(get(port(), "/v1/stream").status, 401);
  // The same target with the right token, which shows that the 401 answers above came from the
  // token and not from the request.
  EXPECT_EQ(get(port(), "/v1/calendar?period=today", bearer(token())).status, 200);
}

TEST_F(ServiceTest, BadRequestsGetClearJsonErrors) {
  struct Case {
    std::string target;
    int status;
  };
  // The date cases are a month 13, a start without an end, an end before the start, and a span of
  // six years. Further down, a well-formed key that is not stored gets 404, unlike a malformed
  // parameter, which gets 400.
  const Case cases[] = {
      {"/v1/calendar?from=2026-13-01&to=2026-12-31", 400},
      {"/v1/calendar?from=2026-12-01", 400},
      {"/v1/calendar?from=2026-12-31&to=2026-12-01", 400},
      {"/v1/calendar?from=2020-01-01&to=2026-01-01", 400},
      {"/v1/calendar?period=fortnight", 400},
      {"/v1/calendar?tz=Mars/Olympus", 400},
      {"/v1/calendar?currency=DOLLAR", 400},
      {"/v1/calendar?impact=extreme", 400},
      {"/v1/calendar?source=fx_street&impact=high", 400},
      {"/v1/calendar?tz=%ZZ", 400},
      {"/v1/calendar?tz=%00", 400},
      // Not UTF-8 (an overlong "/", a surrogate) or a C1 control, in a parameter otherwise unread.
      {"/v1/calendar?note=%C0%AF", 400},
      {"/v1/calendar?note=%ED%A0%80", 400},
      {"/v1/calendar?note=%C2%85", 400},
      {"/v1/next?limit=0", 400},
      {"/v1/changes", 400},
      {"/v1/changes?since=yesterday", 400},
      {"/v1/changes?since=1969-12-31T23:59:59Z", 400},
      {"/v1/blackout", 400},
      {"/v1/blackout?symbols=FOOBAR1", 400},
      {"/v1/blackout?symbols=EURUSD&before=soon", 400},
      {"/v1/news/item?url=https://example.com/news", 400},
      {"/v1/events/forex_factory%7Cno-such-event", 404},
      {"/v1/nothing", 404},
      {"/", 404},
  };
  for (const Case& c : cases) {
    const Answer answer = get(port(), c.target, bearer(token()));
    EXPECT_EQ(answer.status, c.status) << c.target << ": " << answer.body;
    // The status is repeated inside the JSON body, so it must agree with the one in the status
    // line.
    const json error = json::parse(answer.body);
    EXPECT_EQ(error["error"]["status"], c.status) << c.target;
    EXPECT_FALSE(error["error"]["message"].get<std::string>().empty()) << c.target;
  }

  // Written out by hand because get() can send nothing but GET. The Content-Length of 2 matches
  // the two bytes of "{}".
  const Answer post =
      exchange(port(), "POST /v1/calendar HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token() +
                           "\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
  EXPECT_EQ(post.status, 405);
  EXPECT_EQ(post.headers.at("allow"), "GET");

  // 20,000 bytes of header and, below, 100,000 bytes of body lie over the service's limits. The
  // second request is a POST to a path that serves GET, yet it expects 413 and not 405, so the
  // size is judged first.
  const std::string big_header(20'000, 'x');
  EXPECT_EQ(
      exchange(port(), "GET /v1/health HTTP/1.1\r\nHost: x\r\nX-Big: " + big_header + "\r\n\r\n")
          .status,
      413);
  const std::string big_body(100'000, 'x');
  EXPECT_EQ(exchange(port(), "POST /v1/health HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                 std::to_string(big_body.size()) + "\r\n\r\n" + big_body)
                .status,
            413);
  EXPECT_EQ(exchange(port(), "NONSENSE\r\n\r\n").status, 400);
  // Still answering after all that.
  EXPECT_EQ(get(port(), "/v1/health").status, 200);
}

TEST_F(ServiceTest, BlackoutAnswersAndItsBridgeFilesAreNeverSeenHalfWritten) {
  const json answer = get_json("/v1/blackout?symbols=EURUSD,XAUUSD&before=15m&after=15m");
  ASSERT_EQ(answer["symbols"].size(), 2U);
  // Gold counts by its dollar side alone, and index 1 relies on the answer keeping the order of
  // the request.
  EXPECT_EQ(answer["symbols"][1]["currencies"], json::array({"USD"}));
  // 15m is 15 * 60 = 900 seconds.
  EXPECT_EQ(answer["before_seconds"], 900);
  EXPECT_TRUE(answer["restricted"].is_boolean());
  // A whole day ahead and behind: some high-impact USD release of the demo week falls in it.
  const json wide = get_json("/v1/blackout?symbols=XAUUSD&before=24h&after=24h&impact=medium");
  // Either a window is open now or a coming one is known; which of the two depends on the time of
  // day the test runs.
  EXPECT_TRUE(wide["symbols"][0]["restricted"] || !wide["symbols"][0]["next_from"].is_null());

  // The service rewrites both files every second; every read finds a whole one.
  const auto folder = root() / "bridge";
  // Counts complete rounds, so that the check after the loop fails if the files never appeared and
  // the loop merely skipped its way through the 3 s.
  int reads = 0;
  const auto end = std::chrono::steady_clock::now() + 3s;
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream json_file(folder / "blackout.json");
    std::stringstream json_text;
    json_text << json_file.rdbuf();
    if (json_text.str().empty())
      continue;  // not written yet
    // A truncated file would make parse throw, which fails the test.
    const json bridge = json::parse(json_text.str());
    ASSERT_EQ(bridge["symbols"].size(), 3U);
    std::ifstream csv_file(folder / "blackout.csv");
    std::string header;
    std::getline(csv_file, header);
    ASSERT_EQ(header, "symbol,restricted,until,next_from,releases");
    // The header line is already consumed, so the rest is one line for each of the three symbols
    // the fixture passes with --bridge-symbols.
    int lines = 0;
    for (std::string line; std::getline(csv_file, line);)
      ++lines;
    ASSERT_EQ(lines, 3);
    ++reads;
  }
  EXPECT_GT(reads, 10);
}

// Needs a service of its own, since the shared one runs with --rate-limit 0 and these requests
// would starve other tests.
TEST(ServiceProcess, FloodsGet429AndOtherAddressesAreRefused) {
  const fxtest::TemporaryFolder folder("fxdesk-serve");
  const auto environment = demo_environment(folder.path());
  ServeProcess service({"--store", (folder.path() / "store.sqlite").string(), "--rate-limit", "5",
                        "--calendar-every", "1h", "--news-every", "1h"},
                       environment);
  int limited = 0;
  for (int i = 0; i < 30; ++i) {
    const Answer answer = get(service.port(), "/v1/health");
    if (answer.status == 429) {
      ++limited;
      EXPECT_EQ(answer.headers.at("retry-after"), "1");
    }
  }
  // Of 30 quick requests up to 15 may get through, which leaves slack for allowance that comes
  // back while the loop is running.
  EXPECT_GE(limited, 15);
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(get(service.port(), "/v1/health").status, 200);

  std::string err;
  // Expects exit code 2 from the program itself; a service that started anyway would be killed at
  // the time limit and give -1.
  EXPECT_EQ(run_to_end({"--listen", "0.0.0.0", "--port", "0"}, environment, err), 2);
  EXPECT_NE(err.find("--allow-remote"), std::string::npos) << err;
  // 99999 is above 65535, the highest TCP port.
  EXPECT_EQ(run_to_end({"--port", "99999"}, environment, err), 2);
}

TEST(ServiceProcess, TheApiKeyAppearsNowhere) {
  // A key for a scraping service on this machine that answers nothing: the key must not show in
  // any answer or line the service prints.
  const fxtest::TemporaryFolder folder("fxdesk-serve");
  auto environment = demo_environment(folder.path());
  const std::string key = "secret-key-7f3a9c";
  // Replaces the empty value from demo_environment, which would otherwise unset the variable for
  // the child.
  environment["FXDESK_API_KEY"] = key;
  ServeProcess service({"--store", (folder.path() / "store.sqlite").string(), "--token-file",
                        (folder.path() / "token").string(), "--service",
                        "http://127.0.0.1:9/api/scraper/get/", "--rate-limit", "0"},
                       environment);
  std::ifstream token_file(folder.path() / "token");
  std::string token;
  std::getline(token_file, token);
  std::string seen;
  // Statuses are left unchecked, because the source answers nothing and an error text is as good a
  // place for a leak as a normal body. Header names and values are gathered too.
  for (const char* target : {"/v1/health", "/metrics", "/v1/calendar?period=week", "/v1/news"}) {
    const Answer answer = get(service.port(), target, bearer(token));
    seen += answer.body;
    for (const auto& [name, value] : answer.headers)
      seen += name + value;
  }
  // Makes sure the service left the demo source, where the key would play no part and the search
  // below would prove little.
  EXPECT_EQ(json::parse(get(service.port(), "/v1/health").body)["source"], "scraping_service");
  // Comes before output() is read, because terminate collects the rest of what was printed. A wait
  // status of 0 means a normal exit with code 0.
  ASSERT_EQ(service.terminate(), 0);
  seen += service.output();
  EXPECT_EQ(seen.find(key), std::string::npos);
}

}  // namespace
}  // namespace serve_test
