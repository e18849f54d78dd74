// Each channel against a loopback stand-in that answers as the real service does: what is
// sent, how a refusal or a rate limit reads, and that no secret shows in an error.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "fxproduct/alert_channels.hpp"
#include "stand_ins.hpp"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using alerts_test::Answer;
using alerts_test::HttpStandIn;
using alerts_test::SeenRequest;
using fxproduct::SendStatus;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr sys_seconds release_time = sys_days{2026y / December / 16} + 13h + 30min;
// Serves as the bot token and as the secret part of the webhook paths, so one search string shows
// whether an error quotes either of them.
const std::string token = "7012345678:AAF-secret-bot-token-xyz";

// The expected values below are derived from these figures: 0.4 against 0.3 gives the surprise of
// 0.1, and the previous figure stays unset so that a missing one can be checked. The event key is
// taken only after the id is set, since the id is part of it.
fxproduct::Alert released_cpi() {
  fxproduct::Alert alert;
  alert.kind = fxproduct::AlertKind::released;
  alert.event.id = "cpi";
  alert.event.currency = "USD";
  alert.event.name = "CPI m/m";
  alert.event.impact = fxcore::Impact::high;
  alert.event.actual = {"0.4%", 0.4, "%", fxcore::Outcome::better};
  alert.event.forecast = {"0.3%", 0.3, "%", fxcore::Outcome::none};
  alert.event_key = fxcore::event_key(alert.event);
  alert.title = "USD CPI m/m: 0.4%";
  alert.text = "Actual 0.4% against forecast 0.3%: better than expected.";
  alert.release = release_time;
  alert.expires = release_time + 2h;
  return alert;
}

// Answers without delay. Headers matter only where the service puts its wait there, as Slack does
// with Retry-After.
Answer answer(int status, std::string body, std::map<std::string, std::string> headers = {}) {
  return Answer{status, std::move(body), std::move(headers), 0ms};
}

// The name becomes the prefix of each error, as in "phone: HTTP 429", so the expected texts depend
// on it. With a zone other than UTC the channels also give the local release time.
fxproduct::ChannelBasics basics(std::string name, std::string zone = "UTC") {
  fxproduct::ChannelBasics result;
  result.name = std::move(name);
  result.zone = std::move(zone);
  result.timeout = 3s;
  return result;
}

// The fixed vector comes first because the later signature check calls webhook_signature on the
// expected side too. On its own, that check would still pass if sender and test shared the same
// wrong result.
TEST(WebhookChannel, PostsTheDocumentedBodySignedUnderTheKey) {
  // RFC 4231, test case 2.
  EXPECT_EQ(fxproduct::webhook_signature("Jefe", "what do ya want for nothing?"),
            "sha256=5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");

  // An empty 204 has to count as delivered, so success cannot depend on there being a body to
  // parse.
  HttpStandIn stand_in([](const SeenRequest&, std::size_t) { return answer(204, ""); });
  fxproduct::WebhookSettings settings;
  settings.basics = basics("bot", "Europe/Berlin");
  settings.url = stand_in.url("/hook/" + token);
  settings.signing_key = "signing-secret";
  const auto channel = fxproduct::make_webhook_channel(settings);
  EXPECT_EQ(channel->send(released_cpi()).status, SendStatus::delivered);

  // An ASSERT, because the next line indexes the list and must not run on an empty one.
  ASSERT_EQ(stand_in.requests().size(), 1u);
  const SeenRequest request = stand_in.requests()[0];
  // The signature covers the body exactly as received. Parsing and writing the JSON again could
  // change spacing or key order and so give another signature.
  EXPECT_EQ(request.headers.at("X-Fxdesk-Signature"),
            fxproduct::webhook_signature("signing-secret", request.body));
  // The delivery id is the alert's kind followed by its event key, so a repeat of the same alert
  // carries the same id.
  EXPECT_EQ(request.headers.at("X-Fxdesk-Delivery"), "released|forex_factory|id:cpi");
  const auto body = nlohmann::json::parse(request.body);
  EXPECT_EQ(body["kind"], "released");
  EXPECT_EQ(body["currency"], "USD");
  EXPECT_EQ(body["impact"], "high");
  EXPECT_EQ(body["release_utc"], "2026-12-16T13:30:00Z");
  // Berlin is one hour ahead of UTC in December, so 13:30 becomes 14:30. The local time has no Z,
  // as its zone travels in a field of its own.
  EXPECT_EQ(body["release_local"], "2026-12-16T14:30:00");
  EXPECT_EQ(body["zone"], "Europe/Berlin");
  EXPECT_EQ(body["actual"]["text"], "0.4%");
  EXPECT_DOUBLE_EQ(body["actual"]["value"].get<double>(), 0.4);
  EXPECT_TRUE(body["previous"].is_null()) << "an empty figure is null, never 0";
  EXPECT_EQ(body["outcome"], "better");
  // In doubles 0.4 - 0.3 is 0.10000000000000003, so this exact comparison holds only if the
  // difference is rounded to the one decimal the figures have.
  EXPECT_EQ(body["surprise"], 0.1) << "in the figures' own precision";
  // The parsed body is const, so operator[] cannot add a missing key. The null has to be written
  // into the document, not merely left out.
  EXPECT_TRUE(body["change"].is_null());
}

// The service's own retry answers are honoured to the second; refusals read clearly; a
// server that does not answer in time is tried again. None of it quotes a secret.
TEST(HttpChannels, ReadEachServicesRefusalsAndRateLimits) {
  // An empty retry_after means that the service named no wait, which leaves the delay to the
  // caller. The error is compared whole, so any extra wording fails the case.
  struct Case {
    const char* what;
    Answer answer;
    SendStatus status;
    std::optional<seconds> retry_after;
    const char* error;
  };
  // A 429 or a 5xx is worth another try, while other 4xx answers are final. Telegram's own
  // error_code overrides the HTTP status: a 200 holding ok false and code 500 reads as HTTP 500
  // and is retried. Discord's wait of 1.5 s is rounded up to 2 s, since rounding down would send
  // too early. Telegram and Discord give the wait in the body, Slack in the Retry-After header.
  const Case cases[] = {
      {"telegram",
       answer(429, R"({"ok":false,"error_code":429,"description":"Too Many Requests: retry after )"
                   R"(7","parameters":{"retry_after":7}})"),
       SendStatus::retry, 7s, "phone: HTTP 429: Too Many Requests: retry after 7"},
      {"telegram",
       answer(400, R"({"ok":false,"error_code":400,"description":"Bad Request: chat not found"})"),
       SendStatus::failed, std::nullopt, "phone: HTTP 400: Bad Request: chat not found"},
      {"telegram", answer(200, R"({"ok":false,"error_code":500,"description":"odd"})"),
       SendStatus::retry, std::nullopt, "phone: HTTP 500: odd"},
      {"telegram", answer(200, R"({"ok":true,"result":{"message_id":1}})"), SendStatus::delivered,
       std::nullopt, ""},
      {"discord",
       answer(429, R"({"message":"You are being rate limited.","retry_after":1.5,"global":false})"),
       SendStatus::retry, 2s, "team: HTTP 429: You are being rate limited."},
      {"discord", answer(401, R"({"message":"Invalid Webhook Token","code":50027})"),
       SendStatus::failed, std::nullopt, "team: HTTP 401: Invalid Webhook Token"},
      {"discord", answer(204, ""), SendStatus::delivered, std::nullopt, ""},
      {"slack", answer(403, "invalid_token"), SendStatus::failed, std::nullopt,
       "desk: HTTP 403: invalid_token"},
      {"slack", answer(429, "rate_limited", {{"Retry-After", "30"}}), SendStatus::retry, 30s,
       "desk: HTTP 429: rate_limited"},
      {"slack", answer(503, "service unavailable"), SendStatus::retry, std::nullopt,
       "desk: HTTP 503: service unavailable"},
      {"slack", answer(200, "ok"), SendStatus::delivered, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // Each case gets its own server, so the count of one request below belongs to this case alone.
    // The captured reference stays valid because the server ends with the iteration.
    HttpStandIn stand_in([&c](const SeenRequest&, std::size_t) { return c.answer; });
    std::unique_ptr<fxproduct::AlertChannel> channel;
    const std::string what = c.what;
    if (what == "telegram") {
      fxproduct::TelegramSettings settings;
      settings.basics = basics("phone");
      settings.token = token;
      settings.chat_id = "42";
      settings.api_url = stand_in.url();
      channel = fxproduct::make_telegram_channel(settings);
    } else if (what == "discord") {
      // For Discord and Slack the secret is part of the address itself, whereas Telegram takes a
      // base address and a separate token.
      channel = fxproduct::make_discord_channel(
          {basics("team"), stand_in.url("/api/webhooks/1/" + token)});
    } else {
      channel = fxproduct::make_slack_channel({basics("desk"), stand_in.url("/services/" + token)});
    }
    const fxproduct::SendResult result = channel->send(released_cpi());
    SCOPED_TRACE(what + " answering " + std::to_string(c.answer.status) + " " + c.answer.body);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.retry_after, c.retry_after);
    EXPECT_EQ(result.error, c.error);
    // Exactly one request even after a 429 or 503: send() makes a single attempt and leaves
    // repeating to its caller. A failure here ends the whole test, so later cases are not run.
    ASSERT_EQ(stand_in.requests().size(), 1u);
    const SeenRequest request = stand_in.requests()[0];
    const auto body = nlohmann::json::parse(request.body);
    if (what == "telegram") {
      // The token is part of the request path, so an error that quoted the address would reveal
      // it.
      EXPECT_EQ(request.path, "/bot" + token + "/sendMessage");
      EXPECT_EQ(body["chat_id"], "42");
      // Title, text and release line are joined by line breaks. With the zone at UTC no local time
      // follows in brackets.
      EXPECT_EQ(body["text"],
                "USD CPI m/m: 0.4%\nActual 0.4% against forecast 0.3%: better than "
                "expected.\nRelease 2026-12-16 13:30 UTC");
    } else if (what == "discord") {
      EXPECT_EQ(body["embeds"][0]["title"], "USD CPI m/m: 0.4%");
      EXPECT_EQ(body["embeds"][0]["color"], 0xD55E00) << "high impact is vermillion";
    } else {
      EXPECT_EQ(body["blocks"][0]["type"], "header");
      EXPECT_EQ(body["blocks"][0]["text"]["text"], "USD CPI m/m: 0.4%");
      // Slack uses the top-level text for notifications when a message has blocks, so the sentence
      // has to be there as well.
      EXPECT_THAT(body["text"].get<std::string>(), HasSubstr("better than expected"));
    }
  }
}

TEST(HttpChannels, ANoAnswerIsTriedAgainAndTheErrorHidesTheAddress) {
  // The answer would be a success, but it comes after 1500 ms against a timeout of 300 ms.
  HttpStandIn slow([](const SeenRequest&, std::size_t) {
    return Answer{200, R"({"ok":true})", {}, 1500ms};
  });
  fxproduct::TelegramSettings settings;
  settings.basics = basics("phone");
  settings.basics.timeout = 300ms;
  settings.token = token;
  settings.chat_id = "42";
  settings.api_url = slow.url();
  const auto result = fxproduct::make_telegram_channel(settings)->send(released_cpi());
  EXPECT_EQ(result.status, SendStatus::retry);
  EXPECT_EQ(result.error, "phone: no answer in time");

  // Nothing listens on the port any more: curl's own words must not carry the token.
  std::string closed_url;
  {
    // This server exists only to obtain a port. Its address is copied before the block ends, and
    // the port closes when the block does.
    HttpStandIn gone([](const SeenRequest&, std::size_t) { return Answer{}; });
    closed_url = gone.url();
  }
  settings.api_url = closed_url;
  const auto refused = fxproduct::make_telegram_channel(settings)->send(released_cpi());
  EXPECT_EQ(refused.status, SendStatus::retry);
  // Only the prefix is fixed, because the rest may follow curl's wording. The shorter "AAF" search
  // also catches a token that is quoted in part.
  EXPECT_THAT(refused.error, HasSubstr("phone: "));
  EXPECT_THAT(refused.error, Not(HasSubstr(token)));
  EXPECT_THAT(refused.error, Not(HasSubstr("AAF")));

  // The webhook's whole address is a setting, unlike Telegram's, which is put together from parts,
  // so hiding the token is checked for both.
  fxproduct::WebhookSettings hook;
  hook.basics = basics("bot");
  hook.url = closed_url + "/hook/" + token;
  const auto hook_refused = fxproduct::make_webhook_channel(hook)->send(released_cpi());
  EXPECT_EQ(hook_refused.status, SendStatus::retry);
  EXPECT_THAT(hook_refused.error, Not(HasSubstr(token)));
}

// One settings object serves all three sends, with only the server address and the TLS demand
// changed between them.
TEST(EmailChannel, SendsOverSmtpAndReportsARefusedLoginWithoutThePassword) {
  fxproduct::EmailSettings settings;
  settings.basics = basics("mail", "Asia/Tokyo");
  settings.user = "trader@example.net";
  settings.password = "smtp-secret-password";
  settings.from = "fxdesk@example.net";
  settings.to = {"trader@example.net"};
  settings.require_tls = false;  // a relay on this machine

  alerts_test::SmtpStandIn accepting(true);
  settings.server_url = accepting.url();
  ASSERT_EQ(fxproduct::make_email_channel(settings)->send(released_cpi()).status,
            SendStatus::delivered);
  ASSERT_EQ(accepting.messages().size(), 1u);
  const std::string message = accepting.messages()[0];
  // The line break in the expected text fixes the end of the subject, so nothing may follow the
  // title.
  EXPECT_THAT(message, HasSubstr("Subject: USD CPI m/m: 0.4%\n"));
  EXPECT_THAT(message, HasSubstr("Message-ID: <"));
  // Tokyo is nine hours ahead of UTC, so 13:30 becomes 22:30.
  EXPECT_THAT(message, HasSubstr("Release 2026-12-16 13:30 UTC (22:30 Asia/Tokyo)"));
  // RCPT TO is the SMTP envelope, which decides where the mail goes whatever its headers say.
  EXPECT_THAT(accepting.commands(), ::testing::Contains("RCPT TO:<trader@example.net>"));

  alerts_test::SmtpStandIn refusing(false);
  settings.server_url = refusing.url();
  const auto result = fxproduct::make_email_channel(settings)->send(released_cpi());
  // A refused login is final, since the same password would be refused again. The exact text below
  // also shows that the password is not in it.
  EXPECT_EQ(result.status, SendStatus::failed);
  EXPECT_EQ(result.error, "mail: the mail server refused the login (SMTP 535)");
  EXPECT_TRUE(refusing.messages().empty());

  // Encryption is required unless told otherwise: this relay offers none.
  settings.require_tls = true;
  // This server would also refuse the login, so getting the STARTTLS error instead shows that the
  // send stops at the missing encryption first.
  const auto plain = fxproduct::make_email_channel(settings)->send(released_cpi());
  EXPECT_EQ(plain.status, SendStatus::failed);
  EXPECT_EQ(plain.error, "mail: the mail server offers no encryption (STARTTLS)");
  EXPECT_TRUE(refusing.messages().empty());
}

TEST(Channels, RefuseSettingsTheyCannotWorkWithWithoutQuotingThem) {
  // Turns the exception into its text so that each case is one comparison. Other exception types
  // pass through and fail the test, and "accepted" marks settings that were taken.
  const auto refusal = [](auto make) -> std::string {
    try {
      (void)make();
    } catch (const fxproduct::ChannelSettingsError& error) {
      return error.what();
    }
    return "accepted";
  };
  fxproduct::EmailSettings mail;
  mail.basics = basics("mail");
  mail.server_url = "smtp://mail.example.net:587";
  mail.from = "a@example.net";
  mail.to = {"b@example.net"};
  mail.require_tls = false;
  EXPECT_EQ(refusal([&] { return fxproduct::make_email_channel(mail); }),
            "mail: mail goes unencrypted only to a relay on this machine");
  // TLS is switched back on first; otherwise the earlier refusal could hide the one about the
  // recipient.
  mail.require_tls = true;
  // The bracket would close the RCPT TO address and the line break would start a header of its
  // own, so only a plain address is accepted.
  mail.to = {"b@example.net>\r\nBcc: c@example.net"};
  EXPECT_EQ(refusal([&] { return fxproduct::make_email_channel(mail); }),
            "mail: a recipient is not a plain e-mail address");

  fxproduct::TelegramSettings telegram;
  telegram.basics = basics("phone");
  // The token is placed between "/bot" and "/sendMessage", so slashes and dots in it would change
  // the path that is requested.
  telegram.token = "123/../../" + token;
  telegram.chat_id = "42";
  EXPECT_EQ(refusal([&] { return fxproduct::make_telegram_channel(telegram); }),
            "phone: the bot token holds a character it cannot have");
  EXPECT_EQ(refusal([&] {
              return fxproduct::make_discord_channel({basics("team"), "ftp://" + token});
            }),
            "team: the webhook address is not an http or https address");
  // Slack accepts plain http only to a loopback address, which is how the earlier test can use a
  // local server.
  EXPECT_EQ(refusal([&] {
              return fxproduct::make_slack_channel(
                  {basics("desk"), "http://hooks.example.net/services/" + token});
            }),
            "desk: the webhook address must be https (plain http only to this machine)");
}

}  // namespace
