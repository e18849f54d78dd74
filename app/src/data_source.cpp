#include "data_source.hpp"

#include <stdexcept>

#include "brellin/brellin.hpp"
#include "fxcore/service_endpoint.hpp"
#include "fxdemo/demo_service.hpp"
#include "kelo/kelo.hpp"

namespace fxdesk {

void ClientSettings::apply_to(kelo::ForexFactory& client) const {
  client.set_api_key(api_key);
  client.set_service_endpoint(service_endpoint);
  client.set_message_listener(message_listener);
}

void ClientSettings::apply_to(brellin::Brellin& client) const {
  client.set_api_key(api_key);
  client.set_service_endpoint(service_endpoint);
  client.set_message_listener(message_listener);
}

std::string DataSource::usual_service_address() {
  return std::string(fxcore::default_service_endpoint);
}

DataSource::DataSource() {
  apply(SourceSettings{});
}

DataSource::~DataSource() = default;

void DataSource::apply(const SourceSettings& settings) {
  if (settings.kind == SourceKind::service) {
    std::string endpoint =
        settings.service_address.empty() ? usual_service_address() : settings.service_address;
    kelo::ForexFactory("").set_service_endpoint(endpoint);  // the clients' own check
    endpoint_ = std::move(endpoint);
    demo_.reset();
  } else {
    if (!demo_)
      demo_ = std::make_unique<fxdemo::DemoService>();
    endpoint_ = demo_->endpoint();
  }
  settings_ = settings;
}

std::string DataSource::query_key() const {
  return settings_.kind == SourceKind::service ? settings_.api_key : std::string("demo");
}

ClientSettings DataSource::client_settings() const {
  return ClientSettings{query_key(), endpoint_, listener_};
}

QString DataSource::describe() const {
  if (settings_.kind == SourceKind::demo)
    return QStringLiteral("Offline demo data");
  return QStringLiteral("Scraping service at %1").arg(QString::fromStdString(endpoint_));
}

}  // namespace fxdesk
