/*
 * Posts an alert as JSON to an address of the user's own, with a delivery id and, where a signing
 * key is set, a signature in the headers. The HTTP status alone decides the result; the answer's
 * body only adds words to an error.
 */
#include <array>

#include "channel_reply.hpp"
#include "fxproduct/alert_channels.hpp"

namespace fxproduct {
namespace {

class WebhookChannel final : public AlertChannel {
 public:
  explicit WebhookChannel(WebhookSettings settings) : settings_(std::move(settings)) {
    alerts::check_web_address(settings_.basics.name, "webhook address", settings_.url);
  }

  [[nodiscard]] const std::string& name() const noexcept override { return settings_.basics.name; }

  [[nodiscard]] SendResult send(const Alert& alert) override {
    const std::string body = webhook_body(alert, settings_.basics.zone);
    // The id is cleaned because a line break in it would split the header; ids over 200 bytes are
    // shortened.
    std::vector<std::string> headers{"Content-Type: application/json", "Expect:",
                                     "X-Fxdesk-Delivery: " + alerts::service_words(alert.id(), {})};
    // The signature is made from the very string that is posted, so the body must not be changed
    // or rebuilt after this.
    if (!settings_.signing_key.empty())
      headers.push_back("X-Fxdesk-Signature: " + webhook_signature(settings_.signing_key, body));
    const std::array secrets{settings_.url, settings_.signing_key};
    const alerts::HttpReply reply =
        alerts::http_post(settings_.url, body, headers, settings_.basics.timeout, secrets);
    return alerts::read_http_reply(name(), reply, alerts::service_words(reply.body, secrets));
  }

 private:
  WebhookSettings settings_;
};

}  // namespace

std::unique_ptr<AlertChannel> make_webhook_channel(WebhookSettings settings) {
  return std::make_unique<WebhookChannel>(std::move(settings));
}

}  // namespace fxproduct
