#include "data_source.hpp"

#include <QDateTime>
#include <QTimeZone>

#include <stdexcept>

#include "brellin/brellin.hpp"
#include "display_zones.hpp"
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
  client.set_clock(local_date);
}

std::string DataSource::usual_service_address() {
  return std::string(fxcore::default_service_endpoint);
}

std::chrono::local_seconds page_zone_now() {
  static const QTimeZone page_zone(DisplayZones::default_page_zone);
  const QDateTime now = QDateTime::currentDateTime().toTimeZone(page_zone);
  const QDate day = now.date();
  const std::chrono::local_days date{std::chrono::year{day.year()} /
                                     std::chrono::month{static_cast<unsigned>(day.month())} /
                                     std::chrono::day{static_cast<unsigned>(day.day())}};
  return date + std::chrono::seconds{now.time().msecsSinceStartOfDay() / 1000};
}

DataSource::DataSource(DemoClock clock)
    : demo_clock_(clock ? std::move(clock) : DemoClock(page_zone_now)) {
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
    if (!demo_) {
      fxdemo::DemoServiceOptions options;
      options.clock = demo_clock_;
      demo_ = std::make_unique<fxdemo::DemoService>(std::move(options));
    }
    endpoint_ = demo_->endpoint();
  }
  settings_ = settings;
}

std::string DataSource::query_key() const {
  return settings_.kind == SourceKind::service ? settings_.api_key : std::string("demo");
}

ClientSettings DataSource::client_settings() const {
  ClientSettings client{query_key(), endpoint_, listener_, {}};
  if (settings_.kind == SourceKind::demo)
    client.local_date = [clock = demo_clock_] {
      return std::chrono::floor<std::chrono::days>(clock());
    };
  return client;
}

QString DataSource::describe() const {
  if (settings_.kind == SourceKind::demo)
    return QStringLiteral("Offline demo data");
  return QStringLiteral("Scraping service at %1").arg(QString::fromStdString(endpoint_));
}

}  // namespace fxdesk
