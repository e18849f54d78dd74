// How the client reads the service's reply: the page two JSON levels deep, and every failure
// reported as one line and an empty result.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "brellin_test_support.hpp"

namespace {

using namespace std::chrono;
using brellin::Brellin;
using fxtest::CannedReply;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Dated June 16, which the tests read on a 2025 clock or window, so it gives one event and prints
// nothing. Any line printed for a reply carrying this page therefore comes from the reply's shape.
const std::string one_event_page =
    "<table><tr><td class=\"fxst-td-date\">Monday, Jun 16</td></tr>"
    "<tr class=\"fxit-eventrow\"><td class=\"fxst-td-time\">08:30</td>"
    "<td class=\"fxst-td-currency\">USD</td></tr></table>";

// One reply and what it must lead to. `name` becomes part of the test's name, so it has to be
// unique and made of letters, digits and underscores.
struct ShapeCase {
  const char* name;
  CannedReply reply;
  std::size_t events;
  std::string printed_prefix;  // empty: nothing printed
};

class ReplyShape : public brellin_test::StandInTest,
                   public ::testing::WithParamInterface<ShapeCase> {};

// The same reading serves the view queries (get, then process) and the range queries (fetch).
TEST_P(ReplyShape, ThroughTodayAndThroughRange) {
  const ShapeCase& c = GetParam();
  service.reply_with(c.reply);
  Brellin client = stand_in_client("key");
  client.set_clock(brellin_test::fixed_clock(2025y / June / 16));

  for (const char* query : {"today", "range"}) {
    SCOPED_TRACE(query);
    // A fresh capture for each query, so a line printed by `today` is not counted against `range`.
    fxtest::StdoutCapture capture;
    const auto events =
        std::string(query) == "today" ? client.today() : client.range("20250616", "20250616");
    EXPECT_THAT(events, SizeIs(c.events));
    const auto lines = capture.lines();
    // The empty prefix needs a branch of its own: every text starts with an empty one, so the
    // matcher below would demand one line instead of none.
    if (c.printed_prefix.empty()) {
      EXPECT_THAT(lines, IsEmpty());
    } else {
      // Exactly one line is required. Only its start is compared, which leaves the rest of the
      // message free to change.
      EXPECT_THAT(lines, ElementsAre(StartsWith(c.printed_prefix)));
    }
  }
}

CannedReply ok(std::string body) {
  return CannedReply{200, std::move(body), "application/json"};
}

// The page with two bytes that are not UTF-8 in it, in a reply that is otherwise well-formed.
std::string with_invalid_utf8(const std::string& page) {
  // The two bytes go in after the wrapping, so the wrapping handles plain ASCII. MARK passes
  // through both JSON levels unchanged and must not occur earlier in the page, since the first
  // match is replaced. Neither 0xFF nor 0xFE can occur in valid UTF-8.
  std::string body = fxtest::twice_wrapped(page + "MARK");
  body.replace(body.find("MARK"), 4, "\xFF\xFE");
  return body;
}

CannedReply dropped_connection() {
  CannedReply reply;
  reply.drop_connection = true;
  return reply;
}

// The replies fall into three groups. Content missing at either level means an empty page: no
// events and no message. Content of the wrong type, text that is not JSON, or a lost connection
// gives one general error line. A status other than 200 gives a line with its number, and 201 is
// refused too, although its body holds a good page.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyShape,
    ::testing::Values(
        ShapeCase{"page", ok(fxtest::twice_wrapped(one_event_page)), 1, ""},
        ShapeCase{"empty_page", ok(fxtest::twice_wrapped("")), 0, ""},
        ShapeCase{"invalid_utf8_read_as_replacement", ok(with_invalid_utf8(one_event_page)), 1, ""},
        ShapeCase{"no_outer_content", ok(R"({"status": "done"})"), 0, ""},
        ShapeCase{"no_inner_content", ok(R"({"content": "{\"title\": \"x\"}"})"), 0, ""},
        ShapeCase{"extra_members", ok(R"({"a": 1, "content": "{\"content\": \"\", \"b\": []}"})"),
                  0, ""},
        ShapeCase{"plain_html_as_outer_content", ok(R"({"content": "<table><tr></tr></table>"})"),
                  0, "An error occurred: "},
        ShapeCase{"plain_html_body", ok(one_event_page), 0, "An error occurred: "},
        ShapeCase{"empty_body", ok(""), 0, "An error occurred: "},
        ShapeCase{"outer_array", ok("[]"), 0, "An error occurred: "},
        ShapeCase{"outer_content_null", ok(R"({"content": null})"), 0, "An error occurred: "},
        ShapeCase{"outer_content_object", ok(R"({"content": {"content": "x"}})"), 0,
                  "An error occurred: "},
        ShapeCase{"inner_string", ok(R"({"content": "\"<table>\""})"), 0, "An error occurred: "},
        ShapeCase{"page_is_number", ok(R"({"content": "{\"content\": 5}"})"), 0,
                  "An error occurred: "},
        ShapeCase{"trailing_garbage", ok(fxtest::twice_wrapped(one_event_page) + "x"), 0,
                  "An error occurred: "},
        ShapeCase{"not_found", CannedReply{404, fxtest::twice_wrapped(one_event_page)}, 0,
                  "Error fetching HTML content: 404"},
        ShapeCase{"created", CannedReply{201, fxtest::twice_wrapped(one_event_page)}, 0,
                  "Error fetching HTML content: 201"},
        ShapeCase{"dropped_connection", dropped_connection(), 0, "An error occurred: "}),
    [](const auto& info) { return std::string(info.param.name); });

class NullPage : public brellin_test::StandInTest {
 protected:
  void SetUp() override {
    // The override replaces the base set-up, so it has to be called by hand. The reply is set
    // after it, so the null page is the one in force.
    StandInTest::SetUp();
    service.reply_with(ok(R"({"content": "{\"content\": null}"})"));
  }
};

TEST_F(NullPage, ReachesTheCallerOfTodayAndWeek) {
  Brellin client = stand_in_client("key");
  fxtest::StdoutCapture capture;
  // A null at the inner level differs from a null outer content, which is reported and gives no
  // events. Here the view queries raise an error naming the parameter "html" and print nothing.
  for (auto query : {&Brellin::today, &Brellin::week}) {
    try {
      (client.*query)();
      // Reached only if the call returns normally. ADD_FAILURE lets the loop go on to `week`,
      // where FAIL would end the test.
      ADD_FAILURE() << "nothing raised";
    } catch (const fxcore::ArgumentTypeError& error) {
      EXPECT_EQ(error.parameter(), "html");
    }
  }
  EXPECT_THAT(capture.lines(), IsEmpty());
}

TEST_F(NullPage, IsReportedByTheRangeQueries) {
  Brellin client = stand_in_client("key");
  client.set_clock(brellin_test::fixed_clock(2025y / June / 16));
  fxtest::StdoutCapture capture;
  // The same null page raises nothing here: each range query turns the error into one printed line
  // and an empty result. Two queries therefore leave two lines.
  EXPECT_THAT(client.range("20250616", "20250620"), IsEmpty());
  EXPECT_THAT(client.tomorrow(), IsEmpty());
  EXPECT_THAT(capture.lines(), ElementsAre(StartsWith("Error fetching data: html"),
                                           StartsWith("Error fetching data: html")));
}

// A page cannot reach the user's terminal through the text a message quotes.
class HostilePage : public brellin_test::StandInTest {};

TEST_F(HostilePage, ControlBytesInQuotedPageTextArePrintedAsEscapes) {
  // The control bytes follow the day, so the date cannot be read and the message quotes the cell.
  // That quote is the path by which page text gets to standard output.
  service.reply_with(ok(fxtest::twice_wrapped(
      "<table><tr><td class=\"fxst-td-date\">Monday, Jun 16\x1B]0;owned\x07\x1B[2J</td></tr>"
      "<tr class=\"fxit-eventrow\"><td class=\"fxst-td-time\">08:30</td>"
      "<td class=\"fxst-td-currency\">USD</td></tr></table>")));
  Brellin client = stand_in_client("key");
  client.set_clock(brellin_test::fixed_clock(2025y / June / 16));
  fxtest::StdoutCapture capture;
  EXPECT_THAT(client.range("20250616", "20250616"), SizeIs(1));
  const std::string printed = capture.text();
  // The backslashes are doubled, so this looks for the visible characters \x1B and \x07. The two
  // checks after it make sure that the raw escape and bell bytes appear nowhere in the output.
  EXPECT_NE(printed.find("Monday, Jun 16\\x1B]0;owned\\x07\\x1B[2J"), std::string::npos) << printed;
  EXPECT_EQ(printed.find('\x1B'), std::string::npos);
  EXPECT_EQ(printed.find('\x07'), std::string::npos);
}

}  // namespace
