#include "page_source.hpp"

#include <utility>

#include "fxdemo/demo_service.hpp"
#include "kelo/kelo.hpp"

namespace fxcli {

PageSource::PageSource(std::optional<std::string> api_key,
                       std::optional<std::string> service_address) {
  if (api_key || service_address) {
    api_key_ = api_key ? std::move(*api_key) : std::string();
    if (service_address) {
      // The clients decide which addresses they accept; ask one now, before any fetch.
      kelo::ForexFactory probe("");
      probe.set_service_endpoint(*service_address);
      endpoint_ = std::move(service_address);
    }
    return;
  }
  demo_ = std::make_unique<fxdemo::DemoService>();
  endpoint_ = demo_->endpoint();
}

PageSource::~PageSource() = default;

}  // namespace fxcli
