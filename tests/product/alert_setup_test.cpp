// The alerts file: rules and channels read from TOML, refused when others could read its
// secrets, and no refusal quoting a value.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "fxproduct/alert_setup.hpp"
#include "temporary_folder.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The refusal cases plant this token in their text and then look for its fragment "AAF" in the
// message, so any refusal that quoted a value would show it.
const std::string token = "7012345678:AAF-secret-bot-token-xyz";

class AlertsFile : public ::testing::Test {
 protected:
  fxtest::TemporaryFolder folder{"fxdesk-alerts-file"};
  std::filesystem::path file = folder.path() / "alerts.toml";

  // The stream is a temporary, so the text is flushed and closed before the mode is set. The mode
  // is set explicitly because the umask shapes a new file's mode and rewriting a file keeps its
  // old one. A later call with the default therefore closes a file that an earlier case had opened
  // to others.
  void write(const std::string& text, mode_t mode = 0600) {
    std::ofstream(file) << text;
    ::chmod(file.c_str(), mode);
  }
  // Gives the message of an AlertSetupError, or "accepted", which matches none of the expected
  // texts, so a file wrongly let through fails its case. An exception of another type escapes and
  // fails the test.
  std::string refusal() {
    try {
      (void)fxproduct::read_alert_setup(file);
    } catch (const fxproduct::AlertSetupError& error) {
      return error.what();
    }
    return "accepted";
  }
};

TEST_F(AlertsFile, GivesTheRulesAndChannelsItNames) {
  write(R"(
[[rule]]
impact = "medium"
currencies = ["usd", "EUR"]
minutes_before = 15
on_revision = true

[[rule]]
currencies = "JPY"
on_release = false

[channel.phone]
type = "telegram"
token = ")" +
        token + R"("
chat_id = "42"
zone = "Europe/London"
quiet_hours = "22:00-07:00"
per_minute = 20

[channel.team]
type = "discord"
url = "https://discord.example/api/webhooks/1/abc"

[channel.mail]
type = "email"
server = "smtps://smtp.example.net:465"
user = "me@example.net"
password = "pw"
from = "me@example.net"
to = "me@example.net"
)");
  const fxproduct::AlertSetup setup = fxproduct::read_alert_setup(file);
  ASSERT_EQ(setup.rules.size(), 2u);
  EXPECT_EQ(setup.rules[0].lowest_impact, fxcore::Impact::medium);
  EXPECT_THAT(setup.rules[0].currencies, ::testing::ElementsAre("USD", "EUR"));
  EXPECT_EQ(setup.rules[0].minutes_before, 15);
  EXPECT_TRUE(setup.rules[0].on_revision);
  // The second rule names no impact, and high is what it gets.
  EXPECT_EQ(setup.rules[1].lowest_impact, fxcore::Impact::high);
  EXPECT_FALSE(setup.rules[1].on_release);
  // Channels keep the order of the file, phone, team, mail; sorted by name, mail would come first.
  ASSERT_EQ(setup.channels.size(), 3u);
  EXPECT_EQ(setup.channels[0].channel->name(), "phone");
  EXPECT_EQ(setup.channels[0].type, "telegram");
  ASSERT_TRUE(setup.channels[0].policy.quiet_hours);
  EXPECT_EQ(setup.channels[0].policy.quiet_hours->zone, "Europe/London");
  EXPECT_EQ(setup.channels[0].policy.per_minute, 20u);
  EXPECT_EQ(setup.channels[1].type, "discord");
  EXPECT_EQ(setup.channels[2].type, "email");

  write("[channel.hook]\ntype = \"webhook\"\nurl = \"https://example.net/x\"\n");
  EXPECT_EQ(fxproduct::read_alert_setup(file).rules.size(), 1u) << "the default rule";
}

TEST_F(AlertsFile, IsRefusedWhenOthersCouldReadItOrASettingIsWrong) {
  // Valid as it stands and ending inside [channel.phone], so a line added to it is a setting of
  // that channel and the only thing to refuse.
  const std::string telegram =
      "[channel.phone]\ntype = \"telegram\"\ntoken = \"" + token + "\"\nchat_id = \"42\"\n";
  write(telegram, 0644);
  EXPECT_THAT(refusal(), HasSubstr("open to group or others; it holds secrets"));
  // Read access for the group alone is already too much.
  write(telegram, 0640);
  EXPECT_THAT(refusal(), HasSubstr("(chmod 600)"));

  struct Case {
    std::string text;
    const char* refusal;
  };
  // The last case leaves the token's quote open, so a parser message that echoed the line would
  // give the token away.
  const Case cases[] = {
      {telegram + "colour = \"red\"\n", "channel phone: unknown setting \"colour\""},
      {telegram + "zone = \"Mars/Olympus\"\n", "channel phone: zone is not a known time zone"},
      {telegram + "quiet_hours = \"late\"\n", "channel phone: quiet_hours is written HH:MM-HH:MM"},
      {telegram + "per_minute = -1\n", "channel phone: per_minute is a whole number from 0"},
      {"[channel.phone]\ntype = \"pager\"\n", "channel phone: type is webhook, telegram"},
      {"[channel.phone]\ntype = \"telegram\"\nchat_id = \"42\"\n",
       "channel phone: token is missing"},
      {"[channel.team]\ntype = \"slack\"\nurl = \"ftp://" + token + "\"\n",
       "the webhook address is not an http or https address"},
      {"[[rule]]\nimpact = \"huge\"\n", "rule 1: impact is high, medium or low"},
      {"[rules]\n", "unknown section \"rules\""},
      {"token = \"" + token + "\n", "line 1: not valid TOML"},
  };
  for (const Case& c : cases) {
    write(c.text);
    const std::string said = refusal();
    EXPECT_THAT(said, HasSubstr(c.refusal)) << c.text;
    EXPECT_THAT(said, Not(HasSubstr("AAF"))) << "no value quoted";
  }
  // Only "events" in the file name changes and the "demo-" prefix stays, so the demo and live
  // stores get separate journals.
  EXPECT_EQ(fxproduct::alert_journal_file("/data/fxdesk/demo-events.sqlite").string(),
            "/data/fxdesk/demo-alerts.sqlite");
  EXPECT_EQ(fxproduct::alert_journal_file("/data/fxdesk/events.sqlite").string(),
            "/data/fxdesk/alerts.sqlite");
}

}  // namespace
