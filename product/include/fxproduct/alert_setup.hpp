#pragma once

/// @file
/// @brief The alerts file: which releases to follow and the channels alerts go to, for the
/// service and the command line. It holds secrets (bot tokens, webhook addresses, passwords),
/// so it must be readable by its owner only (chmod 600); a looser file is refused. No error
/// about it quotes a value.
///
/// @code{.toml}
/// [[rule]]                      # any number; without one: high impact, 10 min, on release
/// impact = "high"               # the lowest impact followed: high, medium or low
/// currencies = ["USD", "EUR"]   # none: every currency
/// minutes_before = 15
/// on_release = true
/// on_revision = false
///
/// [channel.phone]               # a channel named "phone"
/// type = "telegram"             # webhook, telegram, discord, slack or email
/// token = "123456:ABC..."
/// chat_id = "42"
/// zone = "Europe/London"        # times in messages and quiet hours (default UTC)
/// quiet_hours = "22:00-07:00"   # nothing is sent then
/// per_minute = 20               # at most this many messages a minute
///
/// [channel.team]
/// type = "discord"              # slack alike
/// url = "https://discord.com/api/webhooks/..."
///
/// [channel.bot]
/// type = "webhook"
/// url = "https://example.net/fxdesk"
/// signing_key = "..."           # optional: X-Fxdesk-Signature, HMAC-SHA256 of the body
///
/// [channel.mail]
/// type = "email"
/// server = "smtps://smtp.example.net:465"   # or smtp://...:587 (STARTTLS required)
/// user = "me@example.net"
/// password = "..."
/// from = "me@example.net"
/// to = ["me@example.net"]
/// @endcode
///
/// Each channel also takes `timeout_seconds`, and `api_url` (Telegram) to use another Bot API
/// server.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fxproduct/alert_channels.hpp"
#include "fxproduct/alert_delivery.hpp"
#include "fxproduct/alerts.hpp"

namespace fxproduct {

/// @brief An alerts file that cannot be used; the message names the file and the setting,
/// never a value.
class AlertSetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// @brief One channel of the file, ready to add to an `AlertDelivery`.
struct ChannelSetup {
  std::unique_ptr<AlertChannel> channel;
  ChannelPolicy policy;
  std::string type;  ///< "webhook", "telegram", "discord", "slack" or "email"
};

/// @brief What the alerts file says.
struct AlertSetup {
  std::vector<AlertRule> rules;
  std::vector<ChannelSetup> channels;
};

/// @brief Reads the alerts file `file`. Throws `AlertSetupError` when it is missing, readable
/// by group or others, not TOML, or has an unknown or unusable setting.
[[nodiscard]] AlertSetup read_alert_setup(const std::filesystem::path& file);

/// @brief `$XDG_CONFIG_HOME/fxdesk/alerts.toml` (`~/.config/fxdesk/alerts.toml`).
[[nodiscard]] std::filesystem::path default_alert_setup_file();

/// @brief The delivery journal beside the event store `store_file`: "alerts.sqlite" in its
/// folder ("demo-alerts.sqlite" beside the demo's store); for a database, the data folder's file
/// named after it (`local_store_path`) with "-alerts.sqlite".
[[nodiscard]] std::filesystem::path alert_journal_file(const std::filesystem::path& store_file);

}  // namespace fxproduct
