/*
 * Posts an alert to a Slack webhook as a header block and a text section, then reads the answer by
 * its HTTP status. The address is checked when the channel is built and scrubbed from error texts,
 * since whoever holds it can post.
 */
#include <array>
#include <nlohmann/json.hpp>

#include "channel_reply.hpp"
#include "fxproduct/alert_channels.hpp"

namespace fxproduct {
namespace {

class SlackChannel final : public AlertChannel {
 public:
  explicit SlackChannel(SlackSettings settings) : settings_(std::move(settings)) {
    alerts::check_web_address(settings_.basics.name, "webhook address", settings_.webhook_url);
  }

  [[nodiscard]] const std::string& name() const noexcept override { return settings_.basics.name; }

  [[nodiscard]] SendResult send(const Alert& alert) override {
    const std::string message = alert_message(alert, settings_.basics.zone);
    // The top-level text is what Slack shows in notifications, where blocks do not appear. The
    // section leaves out the message's first line, as the header block has the title; with no
    // newline, npos + 1 wraps to 0 and all of it is kept. Plain text blocks keep event names from
    // being read as markup.
    const nlohmann::json body{
        {"text", message},
        {"blocks",
         nlohmann::json::array(
             {{{"type", "header"},
               {"text", {{"type", "plain_text"}, {"text", alert.title}, {"emoji", false}}}},
              {{"type", "section"},
               {"text",
                {{"type", "plain_text"}, {"text", message.substr(message.find('\n') + 1)}}}}})}};
    const std::array secrets{settings_.webhook_url};
    // Invalid UTF-8 is replaced, as dump would otherwise throw.
    const alerts::HttpReply reply = alerts::http_post(
        settings_.webhook_url, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
        {"Content-Type: application/json", "Expect:"}, settings_.basics.timeout, secrets);
    // Slack answers in plain text: "ok", or the reason ("invalid_token", "no_service").
    return alerts::read_http_reply(name(), reply, alerts::service_words(reply.body, secrets));
  }

 private:
  SlackSettings settings_;
};

}  // namespace

std::unique_ptr<AlertChannel> make_slack_channel(SlackSettings settings) {
  return std::make_unique<SlackChannel>(std::move(settings));
}

}  // namespace fxproduct
