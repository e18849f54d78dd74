/*
 * Settles where queries go and which key they carry, and hands both to each query as a copy.
 * `apply` picks the endpoint, either a service address or that of a demo service it starts, and
 * `client_settings` packs it with the key and listener for `ClientSettings::apply_to` to put on a
 * client. One clock drives both the demo service and the local date given to a Brellin client, so
 * the two agree on the day.
 */
#include "data_source.hpp"

#include <QDateTime>
#include <QTimeZone>

#include <stdexcept>

#include "brellin/brellin.hpp"
#include "display_zones.hpp"
#include "fxdemo/demo_service.hpp"
#include "fxproduct/source.hpp"
#include "fxproduct/zones.hpp"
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
  return fxproduct::usual_service_address();
}

std::chrono::local_seconds page_zone_now() {
  static const QTimeZone page_zone(
      QByteArray(fxproduct::default_page_zone.data(),
                 static_cast<qsizetype>(fxproduct::default_page_zone.size())));
  // The result is a wall-clock reading, not an instant, so it is put together from the zone's
  // calendar fields. Fractions of a second are dropped: 14:02:05.900 becomes the date plus 50525
  // seconds.
  const QDateTime now = QDateTime::currentDateTime().toTimeZone(page_zone);
  const QDate day = now.date();
  const std::chrono::local_days date{std::chrono::year{day.year()} /
                                     std::chrono::month{static_cast<unsigned>(day.month())} /
                                     std::chrono::day{static_cast<unsigned>(day.day())}};
  return date + std::chrono::seconds{now.time().msecsSinceStartOfDay() / 1000};
}

// An empty clock is replaced before `apply` runs, because `apply` hands the clock to the demo
// service.
DataSource::DataSource(DemoClock clock)
    : demo_clock_(clock ? std::move(clock) : DemoClock(page_zone_now)) {
  apply(SourceSettings{});
}

// Defined here, where `DemoService` is a complete type, as the `unique_ptr` member needs to delete
// it.
DataSource::~DataSource() = default;

void DataSource::apply(const SourceSettings& settings) {
  if (settings.kind == SourceKind::service) {
    std::string endpoint =
        settings.service_address.empty() ? usual_service_address() : settings.service_address;
    // No member has changed yet, so a throw here leaves the old source in force.
    fxproduct::check_service_address(endpoint);  // the clients' own check, without a client
    endpoint_ = std::move(endpoint);
    demo_.reset();
  } else {
    // A running demo is kept, so applying the demo again does not restart it.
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
  // The lambda holds its own copy of the clock, so it does not depend on this object's lifetime.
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
