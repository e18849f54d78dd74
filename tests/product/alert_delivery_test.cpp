// Delivery that holds: the journal written before each send, the service's retry answers
// honoured, back-off with jitter, alerts past their use dropped, a failing channel reported,
// and a sender killed in the middle of a send losing and doubling nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "fxproduct/alert_delivery.hpp"
#include "stand_ins.hpp"
#include "temporary_folder.hpp"

// Drives AlertDelivery with a journal in a temporary folder, a clock moved by hand and local HTTP
// servers. The sending tests call enqueue(), which journals the alerts, then deliver_due(), and
// compare next_due(), health(), the journal states and the recorded requests. Waiting means
// advancing now, so the back-off tests need no sleep. The last test instead runs a separate sender
// program twice on one journal and kills the first run. That program inherits this process's
// environment through environ, which POSIX leaves to the user to declare.
extern char** environ;

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using alerts_test::Answer;
using alerts_test::HttpStandIn;
using alerts_test::SeenRequest;
using fxproduct::AlertDelivery;
using fxproduct::AlertJournal;
using fxproduct::DeliveryState;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr sys_seconds release_time = sys_days{2026y / December / 16} + 13h + 30min;
const std::string token = "7012345678:AAF-secret-bot-token-xyz";

// The name doubles as the event id, so different names give different alert ids. The alert expires
// at its release, which is what later makes an unsent warning be dropped.
fxproduct::Alert upcoming(const std::string& name, sys_seconds release = release_time) {
  fxproduct::Alert alert;
  alert.kind = fxproduct::AlertKind::upcoming;
  alert.event.id = name;
  alert.event.currency = "USD";
  alert.event.name = name;
  alert.event.impact = fxcore::Impact::high;
  alert.event_key = fxcore::event_key(alert.event);
  alert.title = "USD " + name + " in 15 min";
  alert.text = "High impact.";
  alert.release = release;
  alert.expires = release;
  return alert;
}

// The channel's name, "phone", is also the key under which the journal keeps its deliveries.
std::unique_ptr<fxproduct::AlertChannel> telegram(const HttpStandIn& stand_in) {
  fxproduct::TelegramSettings settings;
  settings.basics.name = "phone";
  settings.basics.timeout = 3s;
  settings.token = token;
  settings.chat_id = "42";
  settings.api_url = stand_in.url();
  return fxproduct::make_telegram_channel(settings);
}

// The name can be chosen so that two channels may share one server and still be told apart in the
// journal.
std::unique_ptr<fxproduct::AlertChannel> webhook(const HttpStandIn& stand_in,
                                                 std::string name = "bot") {
  fxproduct::WebhookSettings settings;
  settings.basics.name = std::move(name);
  settings.basics.timeout = 3s;
  settings.url = stand_in.url("/hook");
  return fxproduct::make_webhook_channel(settings);
}

// Reads in binary, since an SQLite file is not text. A file that cannot be opened gives an empty
// string.
std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class Delivery : public ::testing::Test {
 protected:
  fxtest::TemporaryFolder folder{"fxdesk-alerts"};
  // Built from folder, so it has to be declared after it: members are initialised in the order of
  // their declaration.
  std::filesystem::path journal_file = folder.path() / "alerts.sqlite";
  // Starts at 13:15, a quarter of an hour before the default alerts expire.
  sys_seconds now = release_time - 15min;
  // Reads the member at each call, so a test that changes now moves the time for a delivery that
  // already exists.
  AlertDelivery::Clock clock = [this] { return now; };
};

// Telegram says "retry after 7": the alert waits exactly 7 s, is then delivered once, and is
// not sent again. The token is in no error, report or journal byte.
TEST_F(Delivery, WaitsExactlyAsLongAsTheServiceAsksAndLeavesNoSecretBehind) {
  // The request number counts from zero, so only the first request is turned away.
  HttpStandIn stand_in([](const SeenRequest&, std::size_t number) {
    if (number == 0)
      return Answer{429,
                    R"({"ok":false,"error_code":429,"description":"Too Many Requests: retry )"
                    R"(after 7","parameters":{"retry_after":7}})",
                    {},
                    0ms};
    return Answer{200, R"({"ok":true,"result":{}})", {}, 0ms};
  });
  std::vector<std::string> reports;
  {
    // Journal and delivery live in an inner block so that both are closed before the files are
    // searched below.
    AlertJournal journal(journal_file);
    AlertDelivery delivery(journal, clock);
    delivery.set_report([&reports](const std::string& line) { reports.push_back(line); });
    delivery.add_channel(telegram(stand_in));
    const std::vector alerts{upcoming("CPI m/m")};
    delivery.enqueue(alerts);
    EXPECT_EQ(journal.state("phone", alerts[0].id()), DeliveryState::pending)
        << "journalled before any send";

    // The return value counts deliveries, not attempts: one request was made, yet the result is 0.
    EXPECT_EQ(delivery.deliver_due(), 0u);
    // The service's 7 s replaces the channel's own back-off and gets no jitter, as the exact
    // comparison shows.
    EXPECT_EQ(delivery.next_due(), now + 7s);
    const auto health = delivery.health();
    ASSERT_EQ(health.size(), 1u);
    EXPECT_EQ(health[0].last_error, "phone: HTTP 429: Too Many Requests: retry after 7");
    EXPECT_EQ(health[0].pending, 1u);

    // Six seconds is one short of the wait, so no request may go out; the further second reaches
    // it exactly.
    now += 6s;
    EXPECT_EQ(delivery.deliver_due(), 0u);
    EXPECT_EQ(stand_in.requests().size(), 1u) << "not before the wait is over";
    now += 1s;
    EXPECT_EQ(delivery.deliver_due(), 1u);
    delivery.enqueue(alerts);  // raised again, as by a restarted engine
    // It is now 13:16:07, still before the alert expires, so the missing second send comes from
    // the journal's delivered entry and not from expiry.
    now += 1min;
    EXPECT_EQ(delivery.deliver_due(), 0u);
    EXPECT_EQ(stand_in.requests().size(), 2u);
    EXPECT_EQ(journal.state("phone", alerts[0].id()), DeliveryState::delivered);
    EXPECT_EQ(delivery.health()[0].last_error, "");
  }
  // Goes through whatever lies in the folder, so files that SQLite keeps beside the database are
  // covered too. The permission check allows access to the owner alone.
  for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_EQ(file_bytes(file.path()).find(token), std::string::npos) << file.path();
    EXPECT_EQ(std::filesystem::status(file.path()).permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none)
        << file.path();
  }
  for (const std::string& line : reports)
    EXPECT_EQ(line.find(token), std::string::npos);
}

TEST_F(Delivery, BacksOffExponentiallyWithJitterWithinItsBounds) {
  AlertJournal journal(journal_file);
  fxproduct::RetryPolicy policy;
  policy.first_wait = 5s;
  policy.longest_wait = 600s;
  policy.jitter = 0.2;
  AlertDelivery delivery(journal, clock, policy);
  struct Case {
    int attempts;
    double random;
    seconds wait;
  };
  // The wait doubles from 5 s and is capped at 600 s; jitter then scales it by 0.8 to 1.2, with
  // 0.5 as the neutral draw. Eight attempts give 5 * 128 = 640, capped to 600, and a draw of 0
  // makes that 480. A draw of 0.999 gives 719.76, rounded to 720, so jitter may exceed the cap.
  // Thirty attempts check that the doubling does not overflow.
  const Case cases[] = {
      {1, 0.5, 5s}, {2, 0.5, 10s}, {3, 0.5, 20s},  {8, 0.5, 600s},  {30, 0.5, 600s},
      {1, 0.0, 4s}, {3, 0.0, 16s}, {8, 0.0, 480s}, {3, 0.999, 24s}, {8, 0.999, 720s},
  };
  for (const Case& c : cases) {
    delivery.set_random([&c] { return c.random; });
    EXPECT_EQ(delivery.backoff(c.attempts), c.wait) << c.attempts << " at " << c.random;
  }
}

// A webhook that fails: tried again later and later, reported once as failing after three
// failures in a row and once when it works again; an upcoming warning whose release has
// passed is dropped, never sent late.
TEST_F(Delivery, ReportsAFailingChannelAndDropsWhatIsTooLate) {
  bool failing = true;
  HttpStandIn stand_in([&failing](const SeenRequest&, std::size_t) {
    return failing ? Answer{500, "down", {}, 0ms} : Answer{200, "", {}, 0ms};
  });
  AlertJournal journal(journal_file);
  AlertDelivery delivery(journal, clock);
  // The middle draw cancels the jitter, which makes the 5 s and 10 s below exact.
  delivery.set_random([] { return 0.5; });
  std::vector<std::string> reports;
  delivery.set_report([&reports](const std::string& line) { reports.push_back(line); });
  delivery.add_channel(webhook(stand_in));
  // The second alert is released an hour later, so it outlives the jump past the first one's
  // release.
  const std::vector alerts{upcoming("CPI m/m"), upcoming("GDP q/q", release_time + 1h)};
  delivery.enqueue(alerts);

  delivery.deliver_due();  // both fail: two failures
  // Attempts are counted per alert, failures in a row per channel: two failures so far, but each
  // alert is still at its first wait.
  EXPECT_EQ(delivery.next_due(), now + 5s);
  EXPECT_TRUE(reports.empty());
  now += 5s;
  delivery.deliver_due();
  // The third failure in a row raises the report, and the fourth, in the same call, adds no second
  // one.
  EXPECT_THAT(reports, ElementsAre("Alert channel bot keeps failing: bot: HTTP 500: down"));
  EXPECT_TRUE(delivery.health()[0].failing);
  EXPECT_EQ(delivery.next_due(), now + 10s);

  // At 13:30:01 the first alert has expired, while the second, good until 14:30, is long past its
  // 10 s wait.
  now = release_time + 1s;  // the CPI warning is of no use any more
  failing = false;
  EXPECT_EQ(delivery.deliver_due(), 1u);
  EXPECT_EQ(journal.state("bot", alerts[0].id()), DeliveryState::dropped);
  EXPECT_EQ(journal.state("bot", alerts[1].id()), DeliveryState::delivered);
  // Two, two and one: the dropped alert caused no request.
  EXPECT_EQ(stand_in.requests().size(), 5u);
  EXPECT_THAT(reports, ElementsAre("Alert channel bot keeps failing: bot: HTTP 500: down",
                                   "Alert channel bot works again"));
  EXPECT_FALSE(delivery.health()[0].failing);
}

TEST_F(Delivery, QuietHoursDropAndTheRateLimitHolds) {
  HttpStandIn stand_in([](const SeenRequest&, std::size_t) { return Answer{}; });
  AlertJournal journal(journal_file);
  AlertDelivery delivery(journal, clock);
  fxproduct::ChannelPolicy quiet;
  // The clock stands at 13:15 UTC, inside this span.
  quiet.quiet_hours = fxproduct::parse_quiet_hours("13:00-14:00", "UTC");
  delivery.add_channel(webhook(stand_in, "night"), quiet);
  fxproduct::ChannelPolicy limited;
  limited.per_minute = 2;
  delivery.add_channel(webhook(stand_in, "busy"), limited);
  std::vector<fxproduct::Alert> alerts;
  for (const char* name : {"A", "B", "C"})
    alerts.push_back(upcoming(name));
  delivery.enqueue(alerts);

  // Both sends belong to the limited channel. The quiet channel drops its three alerts for good
  // instead of keeping them until the span ends.
  EXPECT_EQ(delivery.deliver_due(), 2u);
  EXPECT_EQ(journal.count("night", DeliveryState::dropped), 3u);
  EXPECT_EQ(journal.count("busy", DeliveryState::delivered), 2u);
  // Both sends were counted at now, so the third waits until they leave the one-minute window.
  EXPECT_EQ(delivery.next_due(), now + 60s);
  now += 60s;
  EXPECT_EQ(delivery.deliver_due(), 1u);
  // Three requests in all, each from the limited channel, so the quiet one never reached the
  // server.
  EXPECT_EQ(stand_in.requests().size(), 3u);
}

// The sender is killed while the webhook holds its second alert unanswered. Restarted, it
// sends that alert again under the same delivery id and the third once: the receiver,
// dropping repeats by that id, has each alert exactly once, and the first was not resent.
TEST_F(Delivery, ASenderKilledMidSendLosesNothingAndRepeatsNothingOnRestart) {
  // Atomic, because the server's handler reads it while the test thread may change it.
  std::atomic<bool> hold_second{true};
  // Only the second request is held, for 3 s, which leaves time to kill the sender before an
  // answer arrives.
  HttpStandIn stand_in([&hold_second](const SeenRequest&, std::size_t number) {
    if (number == 1 && hold_second)
      return Answer{200, "", {}, 3s};
    return Answer{200, "", {}, 0ms};
  });
  const std::string program = FXDESK_ALERT_SENDER;
  const std::string journal_path = journal_file.string();
  const std::string url = stand_in.url("/hook");
  // posix_spawn takes non-const pointers and a list ended by nullptr. The strings are named
  // variables so that the pointers stay valid for both runs.
  char* const arguments[] = {const_cast<char*>(program.c_str()),
                             const_cast<char*>(journal_path.c_str()),
                             const_cast<char*>(url.c_str()), nullptr};
  pid_t child = 0;
  // posix_spawn returns the error number itself, with 0 for success.
  ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ), 0);
  // Returns once the second request has arrived, not once it is answered. SIGKILL cannot be
  // caught, so the sender has no chance to tidy up its journal.
  ASSERT_TRUE(stand_in.wait_for(2, 10s)) << "the second send never came";
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Shows that the signal ended the child. Had it finished by itself, the restart below would
  // prove nothing about an interrupted send.
  ASSERT_TRUE(WIFSIGNALED(status));
  hold_second = false;

  ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ), 0);
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::vector<std::string> ids;
  for (const SeenRequest& request : stand_in.requests())
    ids.push_back(request.headers.at("X-Fxdesk-Delivery"));
  // First alert, second held, second again, third. A fifth request would mean that an answered
  // alert was repeated.
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(ids[1], ids[2]) << "the unanswered one again, under its own id";
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 3u) << "all three, none lost";
  EXPECT_NE(ids[0], ids[3]);
  // Opened only after the second run has exited, so the counts are its final ones.
  AlertJournal journal(journal_file);
  EXPECT_EQ(journal.count("bot", DeliveryState::delivered), 3u);
  EXPECT_EQ(journal.count("bot", DeliveryState::pending), 0u);
}

}  // namespace
