#pragma once

/// @file
/// @brief Channels that carry alerts away from the desk: a generic webhook, Telegram, Discord,
/// Slack and e-mail, each behind `AlertChannel`. Every channel sends through libcurl and takes
/// its address as a setting, so that it can be pointed at any server (a test's stand-in on
/// 127.0.0.1 included).
///
/// Secrets (bot tokens, webhook addresses, signing keys, passwords) are never part of an error
/// text a channel gives: a failed Telegram call names the channel and the answer, not the
/// address with the token in it.
///
/// The generic webhook POSTs this JSON body (`webhook_body`), `null` where a figure is empty:
/// @code{.json}
/// {"id": "released|forex_factory|id:123", "kind": "released",
///  "event_key": "forex_factory|id:123", "source": "forex_factory",
///  "currency": "USD", "event": "CPI m/m", "impact": "high",
///  "title": "USD CPI m/m: 0.4%", "text": "Actual 0.4% against forecast 0.3%: better than
///  expected.", "release_utc": "2026-12-16T13:30:00Z", "release_local": "2026-12-16T14:30:00",
///  "zone": "Europe/Berlin",
///  "actual": {"text": "0.4%", "value": 0.4, "unit": "%"},
///  "forecast": {"text": "0.3%", "value": 0.3, "unit": "%"},
///  "previous": {"text": "0.2%", "value": 0.2, "unit": "%"},
///  "outcome": "better", "surprise": 0.1, "change": null}
/// @endcode
/// With a signing key, the header `X-Fxdesk-Signature: sha256=<hex>` carries the HMAC-SHA256 of
/// the body under that key, and `X-Fxdesk-Delivery` the alert's identity, the same on every
/// retry, so a receiver can drop a repeat.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fxproduct/alerts.hpp"

namespace fxproduct {

/// @brief How one send went.
enum class SendStatus : std::uint8_t {
  delivered,  ///< the service took the alert
  retry,      ///< it may work later (no answer, a busy or failing server, a rate limit)
  failed,     ///< it will not work as set up (a refused token or login, a bad address)
};

/// @brief The outcome of `AlertChannel::send`.
struct SendResult {
  SendStatus status = SendStatus::delivered;
  /// @brief How long the service asked to wait before the next try (HTTP 429).
  std::optional<std::chrono::seconds> retry_after;
  /// @brief What went wrong, one line without any secret; empty when delivered.
  std::string error;
};

/// @brief One place alerts go.
class AlertChannel {
 public:
  virtual ~AlertChannel() = default;
  AlertChannel() = default;
  AlertChannel(const AlertChannel&) = delete;
  AlertChannel& operator=(const AlertChannel&) = delete;

  /// @brief The name the trader gave the channel ("phone"), used in reports and the journal.
  [[nodiscard]] virtual const std::string& name() const noexcept = 0;
  /// @brief Sends `alert` once; never throws for a network or service failure.
  [[nodiscard]] virtual SendResult send(const Alert& alert) = 0;
};

/// @brief What every channel has: its name, the zone its messages give times in, and how long
/// one send may take.
struct ChannelBasics {
  std::string name;
  std::string zone = "UTC";
  std::chrono::milliseconds timeout{10'000};
};

/// @brief A generic webhook: the JSON body above POSTed to `url`.
struct WebhookSettings {
  ChannelBasics basics{"webhook"};
  std::string url;  ///< a secret: whoever has it can post
  /// @brief The HMAC-SHA256 key of the signature header; empty for no signature.
  std::string signing_key;
};

/// @brief Telegram's Bot API: `sendMessage` to `chat_id`.
struct TelegramSettings {
  ChannelBasics basics{"telegram"};
  std::string token;  ///< the bot's token, a secret
  std::string chat_id;
  std::string api_url = "https://api.telegram.org";
};

/// @brief A Discord webhook: an embed coloured by impact.
struct DiscordSettings {
  ChannelBasics basics{"discord"};
  std::string webhook_url;  ///< a secret
};

/// @brief A Slack incoming webhook: a message in blocks.
struct SlackSettings {
  ChannelBasics basics{"slack"};
  std::string webhook_url;  ///< a secret
};

/// @brief E-mail over SMTP. The connection is encrypted: "smtps://" from the start, "smtp://"
/// with STARTTLS required; only a relay on this machine (127.0.0.1, ::1, localhost) may be
/// used without encryption, with `require_tls` off.
struct EmailSettings {
  ChannelBasics basics{"email"};
  std::string server_url;  ///< "smtps://smtp.example.net:465", "smtp://smtp.example.net:587"
  std::string user;
  std::string password;  ///< a secret
  std::string from;
  std::vector<std::string> to;
  bool require_tls = true;
};

/// @brief Settings a channel cannot work with; the message says which and why, quoting no
/// secret.
class ChannelSettingsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

/// @brief The channels; each throws `ChannelSettingsError` for settings it cannot work with.
[[nodiscard]] std::unique_ptr<AlertChannel> make_webhook_channel(WebhookSettings settings);
[[nodiscard]] std::unique_ptr<AlertChannel> make_telegram_channel(TelegramSettings settings);
[[nodiscard]] std::unique_ptr<AlertChannel> make_discord_channel(DiscordSettings settings);
[[nodiscard]] std::unique_ptr<AlertChannel> make_slack_channel(SlackSettings settings);
[[nodiscard]] std::unique_ptr<AlertChannel> make_email_channel(EmailSettings settings);

/// @brief The generic webhook's JSON body for `alert`, with its release time also in `zone`.
[[nodiscard]] std::string webhook_body(const Alert& alert, std::string_view zone);
/// @brief "sha256=" and the lower-case hex HMAC-SHA256 of `body` under `key`.
[[nodiscard]] std::string webhook_signature(std::string_view key, std::string_view body);
/// @brief The plain text of an alert for a chat or a mail: title, text, and the release time
/// in UTC and in `zone`.
[[nodiscard]] std::string alert_message(const Alert& alert, std::string_view zone);
/// @brief The RGB colour of an impact, as the window shows it: high vermillion, medium orange,
/// low yellow, others grey.
[[nodiscard]] std::uint32_t impact_colour(fxcore::Impact impact) noexcept;

/// @brief A sample alert for trying a channel: a made-up "USD CPI m/m" release at `now`,
/// clearly marked as a test.
[[nodiscard]] Alert sample_alert(std::chrono::sys_seconds now);

}  // namespace fxproduct
