#include "console.hpp"
#include "kelo/kelo.hpp"
#include "service/endpoint.hpp"

namespace kelo {

std::string service_endpoint() {
  return fxcore::service_endpoint();
}

void set_service_endpoint(std::string_view endpoint) {
  fxcore::set_service_endpoint(endpoint);
}

void set_message_listener(fxcore::MessageListener listener) {
  fxcore::set_message_listener(std::move(listener));
}

ForexFactory::ForexFactory(TextArgument api_key, IntegerArgument shift, FlagArgument use_json)
    : api_key_(api_key.get("api_key")) {
  headers = fxcore::bearer_headers(api_key_);
  this->shift = shift.get("shift");
  base_url = std::string(forex_factory_base_address);
  this->use_json = use_json.get();
}

void ForexFactory::set_api_key(TextArgument api_key) {
  std::string key(api_key.get("api_key"));  // checked before anything changes
  HeaderMap replacement = fxcore::bearer_headers(key);
  api_key_ = std::move(key);
  headers = std::move(replacement);
}

}  // namespace kelo
