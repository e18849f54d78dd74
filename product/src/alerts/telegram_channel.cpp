/*
 * Sends an alert as a message through the Telegram Bot API. The constructor checks the settings
 * and trims the base address, and each send joins it with the token to form the method's address.
 * An HTTP success is not enough here: the JSON answer must also say "ok", and a refusal inside a
 * 2xx reply is turned into an error status before the shared reading sees it.
 */
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "channel_reply.hpp"
#include "fxproduct/alert_channels.hpp"

namespace fxproduct {
namespace {

class TelegramChannel final : public AlertChannel {
 public:
  explicit TelegramChannel(TelegramSettings settings) : settings_(std::move(settings)) {
    const std::string& channel = settings_.basics.name;
    alerts::check_web_address(channel, "Bot API address", settings_.api_url);
    if (settings_.token.empty())
      throw ChannelSettingsError(channel + ": no bot token");
    // The token becomes part of the address's path, where a slash, '?' or '#' would end or split
    // it and the request would go to another path.
    for (const char c : settings_.token)
      if (c == '/' || c == '?' || c == '#' || static_cast<unsigned char>(c) <= 0x20)
        throw ChannelSettingsError(channel + ": the bot token holds a character it cannot have");
    if (settings_.chat_id.empty())
      throw ChannelSettingsError(channel + ": no chat id");
    // send adds its own slash, so trailing ones are removed to avoid a double slash in the path.
    while (settings_.api_url.ends_with('/'))
      settings_.api_url.pop_back();
  }

  [[nodiscard]] const std::string& name() const noexcept override { return settings_.basics.name; }

  [[nodiscard]] SendResult send(const Alert& alert) override {
    // No parse mode is set, so Telegram shows the text as it is and characters such as '_' or '*'
    // need no escaping.
    const nlohmann::json body{{"chat_id", settings_.chat_id},
                              {"text", alert_message(alert, settings_.basics.zone)},
                              {"disable_web_page_preview", true}};
    const std::string url = settings_.api_url + "/bot" + settings_.token + "/sendMessage";
    // The token is listed by itself as well, so it is scrubbed even where a text quotes only part
    // of the address.
    const std::array secrets{settings_.token, url};
    const alerts::HttpReply reply = alerts::http_post(
        url, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
        {"Content-Type: application/json", "Expect:"}, settings_.basics.timeout, secrets);
    // The Bot API answers {"ok":false,"error_code":429,"description":"...",
    // "parameters":{"retry_after":3}} when it refuses.
    const nlohmann::json answer = nlohmann::json::parse(reply.body, nullptr, false);
    std::string detail;
    std::optional<std::chrono::seconds> wait;
    if (answer.is_object()) {
      if (reply.status >= 200 && reply.status < 300 && answer.value("ok", false))
        return {};
      if (const auto found = answer.find("description");
          found != answer.end() && found->is_string())
        detail = alerts::service_words(found->get<std::string>(), secrets);
      if (const auto parameters = answer.find("parameters");
          parameters != answer.end() && parameters->is_object()) {
        // The wait is rounded up to whole seconds, so 2.2 becomes 3, and a negative one is
        // ignored.
        const auto after = parameters->find("retry_after");
        if (after != parameters->end() && after->is_number() && after->get<double>() >= 0)
          wait = std::chrono::seconds{static_cast<long long>(std::ceil(after->get<double>()))};
      }
    }
    // A copy, because the status may be rewritten below while the reply itself is const.
    alerts::HttpReply read = reply;
    if (read.status >= 200 && read.status < 300) {
      // A 200 without "ok": true is no delivery; its own error code says what it is.
      const auto code = answer.is_object() ? answer.find("error_code") : answer.end();
      // An error_code of 429 becomes the status and leads to a retry, 400 to a failure. A missing
      // code, or one outside 300 to 599, counts as 502, so the alert is tried again.
      read.status = answer.is_object() && code != answer.end() && code->is_number_integer() &&
                            code->get<long>() >= 300 && code->get<long>() < 600
                        ? code->get<long>()
                        : 502;
    }
    // Reads the adjusted copy: the original 2xx status would be taken as delivered.
    SendResult result = alerts::read_http_reply(name(), read, detail);
    if (wait && result.status == SendStatus::retry)
      result.retry_after = wait;
    return result;
  }

 private:
  TelegramSettings settings_;
};

}  // namespace

std::unique_ptr<AlertChannel> make_telegram_channel(TelegramSettings settings) {
  return std::make_unique<TelegramChannel>(std::move(settings));
}

}  // namespace fxproduct
