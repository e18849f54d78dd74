// `fxdesk notify test <channel>`: the real program sends a sample through a stand-in of the
// service; a refusal is one line with the exit code of a failed fetch; the channel's token is
// in no output, whatever happens.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "fxdesk_run.hpp"
#include "stand_ins.hpp"

namespace {

using alerts_test::Answer;
using alerts_test::HttpStandIn;
using alerts_test::SeenRequest;
using cli_test::run_fxdesk;
using ::testing::HasSubstr;

const std::string token = "7012345678:AAF-secret-bot-token-xyz";

// Gives each test its own folder with an alerts file in it. `folder` must stay declared before
// `file`, because members are initialized in that order and the path is built from the folder.
class NotifyTest : public ::testing::Test {
 protected:
  cli_test::TempFolder folder;
  std::string file = (folder.path / "alerts.toml").string();

  // Each call replaces the previous contents. The temporary stream is closed at the end of its
  // statement, so the text is on file before the mode changes. The default 0600 keeps the file to
  // its owner.
  void write_alerts(const std::string& api_url, mode_t mode = 0600) {
    std::ofstream(file) << "[channel.phone]\ntype = \"telegram\"\ntoken = \"" << token
                        << "\"\nchat_id = \"42\"\napi_url = \"" << api_url << "\"\n";
    ::chmod(file.c_str(), mode);
  }
  void expect_no_token(const launcher_test::ChildResult& result) {
    EXPECT_EQ(result.out.find(token), std::string::npos) << result.out;
    EXPECT_EQ(result.err.find(token), std::string::npos) << result.err;
    // Looks for a fragment as well, so an error message that prints only a part of the token
    // around it is also caught.
    EXPECT_EQ(result.err.find("AAF"), std::string::npos) << result.err;
  }
};

TEST_F(NotifyTest, SendsASampleThroughTheNamedChannel) {
  HttpStandIn telegram([](const SeenRequest&, std::size_t) {
    return Answer{200, R"({"ok":true,"result":{"message_id":7}})", {}, {}};
  });
  write_alerts(telegram.url());
  const auto result = run_fxdesk({"--format", "json", "notify", "test", "phone", "--alerts", file});
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  const auto rows = cli_test::parsed_json(result.out);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["channel"], "phone");
  EXPECT_EQ(rows[0]["type"], "telegram");
  EXPECT_EQ(rows[0]["result"], "delivered");
  // Exactly one request: a sample sent twice would fail here even if the report looks right.
  ASSERT_EQ(telegram.requests().size(), 1u);
  EXPECT_THAT(telegram.requests()[0].body, HasSubstr("fxdesk test alert"));
  expect_no_token(result);
}

// Goes through four failures in turn. Failed sends, whether answered with 401 or not answered,
// exit with 1; an alerts file or channel name that cannot be used exits with 2. The token is
// looked for after each.
TEST_F(NotifyTest, RefusalsAreOneLineWithoutTheToken) {
  HttpStandIn telegram([](const SeenRequest&, std::size_t) {
    return Answer{401, R"({"ok":false,"error_code":401,"description":"Unauthorized"})", {}, {}};
  });
  write_alerts(telegram.url());
  auto result = run_fxdesk({"notify", "test", "phone", "--alerts", file});
  EXPECT_TRUE(result.exited_with(1)) << result.describe();
  // Comparing the full list of lines also rules out anything else on standard error.
  EXPECT_EQ(cli_test::lines_of(result.err),
            std::vector<std::string>{"fxdesk: phone: HTTP 401: Unauthorized"});
  expect_no_token(result);

  std::string closed;
  {
    HttpStandIn gone([](const SeenRequest&, std::size_t) { return Answer{}; });
    closed = gone.url();
  }
  write_alerts(closed);
  result = run_fxdesk({"notify", "test", "phone", "--alerts", file});
  EXPECT_TRUE(result.exited_with(1)) << result.describe();
  EXPECT_THAT(result.err, HasSubstr("fxdesk: phone: "));
  expect_no_token(result);

  // The file still names only `phone`, and the message must list it as the channel to choose from.
  result = run_fxdesk({"notify", "test", "pager", "--alerts", file});
  EXPECT_TRUE(result.exited_with(2)) << result.describe();
  EXPECT_THAT(result.err, HasSubstr("no channel \"pager\""));
  EXPECT_THAT(result.err, HasSubstr("(it names phone)"));
  expect_no_token(result);

  // The address is the one that gave exit code 1 above. Getting 2 now shows that the file's mode
  // is what ends the run, not the connection.
  write_alerts(closed, 0644);
  result = run_fxdesk({"notify", "test", "phone", "--alerts", file});
  EXPECT_TRUE(result.exited_with(2)) << result.describe();
  EXPECT_THAT(result.err, HasSubstr("allow only its owner (chmod 600)"));
  expect_no_token(result);
}

}  // namespace
