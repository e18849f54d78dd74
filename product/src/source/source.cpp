/*
 * Chooses where calendar pages come from and holds the endpoint and key for reaching it. A key or
 * an address is enough to select the real service; with neither, PageSource starts a demo service
 * of its own and takes the endpoint from it.
 */
#include "fxproduct/source.hpp"

#include <utility>

#include "fxcore/service_endpoint.hpp"
#include "service/endpoint.hpp"

namespace fxproduct {

std::string usual_service_address() {
  return std::string(fxcore::default_service_endpoint);
}

void check_service_address(std::string_view address) {
  fxcore::check_service_endpoint(address);
}

SourceChoice choose_source(std::optional<std::string> api_key,
                           std::optional<std::string> service_address) {
  if (!api_key && !service_address)
    return {};
  return {SourceKind::service, std::move(api_key).value_or(""),
          std::move(service_address).value_or("")};
}

PageSource::PageSource(SourceChoice choice, fxdemo::DemoServiceOptions demo_options)
    : choice_(std::move(choice)) {
  if (choice_.kind == SourceKind::service) {
    // An empty address stands for the usual one, so a key alone is enough.
    endpoint_ = choice_.service_address.empty() ? usual_service_address() : choice_.service_address;
    check_service_address(endpoint_);
    api_key_ = choice_.api_key;
    return;
  }
  demo_ = std::make_unique<fxdemo::DemoService>(std::move(demo_options));
  endpoint_ = demo_->endpoint();
  api_key_ = "demo";
}

// Defined here because deleting `demo_` needs the complete DemoService type.
PageSource::~PageSource() = default;

}  // namespace fxproduct
