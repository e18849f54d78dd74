// The calendar feed for calendar applications: iCalendar from the store, opened by the bearer
// token or by the feed's own key in its address, which opens nothing else.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>

#include "serve_fixture.hpp"

namespace serve_test {
namespace {

class CalendarFeed : public ServeSuite {};

// What `fxdesk-serve --feed-url` prints for this suite's service.
std::string printed_feed_url(const std::filesystem::path& token_file, unsigned short port) {
  // The command goes through the shell, so both paths stand in single quotes and must not contain
  // one themselves.
  const std::string command = std::string("'") + FXDESK_SERVE_PROGRAM + "' --feed-url --port " +
                              std::to_string(port) + " --token-file '" + token_file.string() + "'";
  // The pointer closes the pipe with pclose on every way out. If popen fails it is null, the loop
  // is skipped and the result is empty.
  const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr)
    out += buffer;
  return out;
}

// Collects the values of all lines with this property name, in file order. The name must follow a
// line break and be followed directly by a colon, so longer names that merely end in it do not
// match.
std::vector<std::string> lines_named(const std::string& ics, const std::string& name) {
  std::vector<std::string> found;
  std::size_t at = 0;
  while ((at = ics.find("\r\n" + name + ":", at)) != std::string::npos) {
    // Steps over the line break to the name itself. In "\r\nUID:7\r\n" that is position 2; the
    // value starts at 6 and its length is 7 - 2 - 3 - 1 = 1. The closing line break is not
    // consumed, so it can open the next match.
    at += 2;
    found.push_back(ics.substr(at + name.size() + 1, ics.find("\r\n", at) - at - name.size() - 1));
  }
  return found;
}

TEST_F(CalendarFeed, TheFeedsKeyOpensTheFeedAndNothingElse) {
  const std::string url = printed_feed_url(root() / "token", port());
  const std::string prefix = "http://127.0.0.1:" + std::to_string(port());
  ASSERT_TRUE(url.starts_with(prefix + "/v1/calendar.ics?impact=high&alarm=15&key=")) << url;
  EXPECT_EQ(url.find(token()), std::string::npos) << "the token itself is never printed";
  // Cuts off the scheme, host and port in front and the newline the program prints behind, leaving
  // what a GET request needs.
  const std::string target = url.substr(prefix.size(), url.find('\n') - prefix.size());
  // The key is the last parameter, so everything after "key=" belongs to it.
  const std::string key = target.substr(target.find("key=") + 4);
  ASSERT_EQ(key.size(), 32U);

  const Answer feed = get(port(), target);
  ASSERT_EQ(feed.status, 200) << feed.body;
  EXPECT_EQ(feed.headers.at("content-type"), "text/calendar; charset=utf-8");
  EXPECT_TRUE(feed.body.starts_with("BEGIN:VCALENDAR\r\n"));
  const auto summaries = lines_named(feed.body, "SUMMARY");
  ASSERT_FALSE(summaries.empty());
  for (const std::string& summary : summaries)
    EXPECT_TRUE(summary.ends_with("(high)")) << summary;
  EXPECT_NE(feed.body.find("BEGIN:VALARM"), std::string::npos);
  EXPECT_NE(feed.body.find("TRIGGER:-PT15M"), std::string::npos);

  // The same entries again, and the same with the bearer token.
  const Answer again = get(port(), "/v1/calendar.ics?impact=high", bearer(token()));
  ASSERT_EQ(again.status, 200);
  // The alarm setting and the way of authorising must not change the identifiers, otherwise a
  // calendar application would see the same releases as new entries.
  EXPECT_EQ(lines_named(again.body, "UID"), lines_named(feed.body, "UID"));
  const auto uids = lines_named(feed.body, "UID");
  // A set drops duplicates, so equal sizes mean that no identifier occurs twice.
  EXPECT_EQ(std::set<std::string>(uids.begin(), uids.end()).size(), uids.size());

  std::string wrong = key;
  // Changes one character to a different one whatever it was, so the wrong key still has the right
  // length.
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  // A wrong key, no key at all, and the right key on two other endpoints: each must be answered
  // with 401.
  for (const std::string& refused :
       {"/v1/calendar.ics?impact=high&key=" + wrong, std::string("/v1/calendar.ics?impact=high"),
        "/v1/calendar?period=week&key=" + key, "/v1/stream?key=" + key})
    EXPECT_EQ(get(port(), refused).status, 401) << refused;
}

TEST_F(CalendarFeed, ParametersAreCheckedAsTheCalendarsAre) {
  // The valid token is sent, so the refusals come from the parameters. 1441 minutes is one more
  // than a day. fx_street is refused together with an impact but accepted with a currency below.
  for (const char* target :
       {"/v1/calendar.ics?alarm=soon", "/v1/calendar.ics?alarm=-5", "/v1/calendar.ics?alarm=1441",
        "/v1/calendar.ics?currency=DOLLAR", "/v1/calendar.ics?source=fx_street&impact=high"}) {
    const Answer answer = get(port(), target, bearer(token()));
    EXPECT_EQ(answer.status, 400) << target;
    // Errors are JSON even though the feed itself is text/calendar.
    EXPECT_EQ(answer.headers.at("content-type"), "application/json") << target;
  }
  const Answer street =
      get(port(), "/v1/calendar.ics?source=fx_street&currency=EUR", bearer(token()));
  ASSERT_EQ(street.status, 200);
  for (const std::string& summary : lines_named(street.body, "SUMMARY"))
    EXPECT_TRUE(summary.starts_with("EUR ")) << summary;
}

}  // namespace
}  // namespace serve_test
