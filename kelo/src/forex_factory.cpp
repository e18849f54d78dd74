/*
 * Sets up a ForexFactory and replaces its key or service endpoint, keeping api_key_ and the bearer
 * headers built from it in step.
 */
#include "kelo/kelo.hpp"
#include "service/endpoint.hpp"

namespace kelo {

ForexFactory::ForexFactory(TextArgument api_key, IntegerArgument shift, FlagArgument use_json)
    : api_key_(api_key.get("api_key")), service_endpoint_(fxcore::default_service_endpoint) {
  headers = fxcore::bearer_headers(api_key_);
  this->shift = shift.get("shift");
  base_url = std::string(forex_factory_base_address);
  this->use_json = use_json.get();
}

void ForexFactory::set_api_key(TextArgument api_key) {
  std::string key(api_key.get("api_key"));  // checked before anything changes
  // Built before either member is assigned, so if this throws, the old key and headers remain
  // together.
  HeaderMap replacement = fxcore::bearer_headers(key);
  api_key_ = std::move(key);
  headers = std::move(replacement);
}

void ForexFactory::set_service_endpoint(std::string_view endpoint) {
  fxcore::check_service_endpoint(endpoint);
  service_endpoint_ = std::string(endpoint);
}

}  // namespace kelo
