/*
 * Sends an alert to a Discord webhook as one embed and turns the answer into a send result. The
 * address is checked at construction; each send builds the JSON, posts it, takes the message and
 * wait out of the answer's body, and lets the shared status reading decide between delivered,
 * retry and failed. The webhook address is itself the secret, so it is scrubbed from any error
 * text.
 */
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "channel_reply.hpp"
#include "fxproduct/alert_channels.hpp"
#include "fxproduct/zones.hpp"

namespace fxproduct {
namespace {

class DiscordChannel final : public AlertChannel {
 public:
  explicit DiscordChannel(DiscordSettings settings) : settings_(std::move(settings)) {
    alerts::check_web_address(settings_.basics.name, "webhook address", settings_.webhook_url);
  }

  [[nodiscard]] const std::string& name() const noexcept override { return settings_.basics.name; }

  [[nodiscard]] SendResult send(const Alert& alert) override {
    const std::string message = alert_message(alert, settings_.basics.zone);
    // The description drops the message's first line, as the title stands above it. Without a
    // newline find gives npos, and npos + 1 wraps to 0, so the whole message stays. The empty
    // parse list keeps an "@everyone" in the text from notifying people.
    const nlohmann::json body{
        {"embeds", nlohmann::json::array({{{"title", alert.title},
                                           {"description", message.substr(message.find('\n') + 1)},
                                           {"color", impact_colour(alert.event.impact)},
                                           {"timestamp", iso_instant(alert.release)}}})},
        {"allowed_mentions", {{"parse", nlohmann::json::array()}}}};
    const std::array secrets{settings_.webhook_url};
    // Invalid UTF-8 is replaced because dump would otherwise throw; the bare "Expect:" keeps
    // libcurl from waiting for a 100 Continue.
    const alerts::HttpReply reply = alerts::http_post(
        settings_.webhook_url, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
        {"Content-Type: application/json", "Expect:"}, settings_.basics.timeout, secrets);
    // A rate-limited webhook answers 429 with {"message": "...", "retry_after": 1.5}.
    const nlohmann::json answer = nlohmann::json::parse(reply.body, nullptr, false);
    std::string detail;
    std::optional<std::chrono::seconds> wait;
    if (answer.is_object()) {
      if (const auto found = answer.find("message"); found != answer.end() && found->is_string())
        detail = alerts::service_words(found->get<std::string>(), secrets);
      // Rounded up so the next try never comes early: 1.5 becomes 2 seconds.
      if (const auto after = answer.find("retry_after");
          after != answer.end() && after->is_number() && after->get<double>() >= 0)
        wait = std::chrono::seconds{static_cast<long long>(std::ceil(after->get<double>()))};
    }
    SendResult result = alerts::read_http_reply(name(), reply, detail);
    // The body's wait takes the place of the Retry-After header's, but only where another try is
    // due.
    if (wait && result.status == SendStatus::retry)
      result.retry_after = wait;
    return result;
  }

 private:
  DiscordSettings settings_;
};

}  // namespace

std::unique_ptr<AlertChannel> make_discord_channel(DiscordSettings settings) {
  return std::make_unique<DiscordChannel>(std::move(settings));
}

}  // namespace fxproduct
