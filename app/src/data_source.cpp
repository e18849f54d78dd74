#include "data_source.hpp"

#include <stdexcept>

#include "brellin/brellin.hpp"
#include "fxdemo/demo_service.hpp"
#include "kelo/kelo.hpp"

namespace fxdesk {
namespace {

// Both libraries start with the same address; read it once, before this module changes it.
const std::string& library_addresses_at_start() {
  static const std::string address = kelo::service_endpoint();
  return address;
}

void point_libraries_at(const std::string& endpoint) {
  kelo::set_service_endpoint(endpoint);
  brellin::set_service_endpoint(endpoint);
}

}  // namespace

std::string DataSource::usual_service_address() {
  return library_addresses_at_start();
}

DataSource::DataSource() {
  (void)library_addresses_at_start();
  apply(SourceSettings{});
}

DataSource::~DataSource() {
  point_libraries_at(library_addresses_at_start());
}

void DataSource::apply(const SourceSettings& settings) {
  if (settings.kind == SourceKind::service) {
    const std::string endpoint =
        settings.service_address.empty() ? usual_service_address() : settings.service_address;
    // The libraries check the address; brellin first so that a refusal changes nothing.
    const std::string previous = brellin::service_endpoint();
    brellin::set_service_endpoint(endpoint);
    try {
      kelo::set_service_endpoint(endpoint);
    } catch (...) {
      brellin::set_service_endpoint(previous);
      throw;
    }
    demo_.reset();
  } else {
    if (!demo_)
      demo_ = std::make_unique<fxdemo::DemoService>();
    point_libraries_at(demo_->endpoint());
  }
  settings_ = settings;
}

std::string DataSource::query_key() const {
  return settings_.kind == SourceKind::service ? settings_.api_key : std::string("demo");
}

QString DataSource::describe() const {
  if (settings_.kind == SourceKind::demo)
    return QStringLiteral("Offline demo data");
  const std::string& address =
      settings_.service_address.empty() ? usual_service_address() : settings_.service_address;
  return QStringLiteral("Scraping service at %1").arg(QString::fromStdString(address));
}

}  // namespace fxdesk
