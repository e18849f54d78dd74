/*
 * Renders an alert for its receivers: as a JSON body with a signature, as a plain text message, as
 * a colour for its impact, and as a ready-made sample. The body and the message both get their
 * times from local_text, so their clock readings agree. The signature covers exact bytes, so a
 * body has to be sent just as webhook_body returned it and was signed.
 */
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "alert_words.hpp"
#include "fxproduct/alert_channels.hpp"
#include "fxproduct/surprise.hpp"
#include "fxproduct/zones.hpp"

namespace fxproduct {
namespace {

using namespace std::chrono;

// An empty figure becomes null as a whole. One with text but no number keeps all three keys with
// "value" null, so a receiver can tell "nothing given" from "given, but not a number".
nlohmann::json figure_json(const fxcore::Figure& figure) {
  if (figure.empty())
    return nullptr;
  nlohmann::json json{{"text", figure.text}, {"value", nullptr}, {"unit", figure.unit}};
  if (figure.value)
    json["value"] = *figure.value;
  return json;
}

// "2026-12-16T14:30:00": the wall-clock time of `zone`, without an offset.
std::string local_text(sys_seconds instant, std::string_view zone) {
  const WallClock shown = wall_clock_at(instant, zone);
  // Minutes since midnight, split by division and remainder: 870 gives 870 / 60 = 14 and 870 % 60
  // = 30, written "14:30". The seconds are a fixed "00".
  const auto minutes_in = shown.time_of_day.count();
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:00",
                static_cast<int>(shown.date.year()), static_cast<unsigned>(shown.date.month()),
                static_cast<unsigned>(shown.date.day()), static_cast<long long>(minutes_in / 60),
                static_cast<long long>(minutes_in % 60));
  return text;
}

// "13:30" of a "2026-12-16T13:30:00" text.
std::string clock_of(const std::string& local) {
  // Offset 11 is just past "2026-12-16T". substr throws std::out_of_range on a text shorter than
  // that, so pass only what local_text wrote.
  return local.substr(11, 5);
}

}  // namespace

std::string webhook_body(const Alert& alert, std::string_view zone) {
  const fxcore::CalendarEvent& event = alert.event;
  nlohmann::json body{
      {"id", alert.id()},
      {"kind", to_string(alert.kind)},
      {"event_key", alert.event_key},
      {"source", fxcore::to_string(event.source)},
      {"currency", event.currency},
      {"event", event.name},
      {"impact", fxcore::to_string(event.impact)},
      {"title", alert.title},
      {"text", alert.text},
      {"release_utc", iso_instant(alert.release)},
      {"release_local", local_text(alert.release, zone)},
      {"zone", zone},
      {"actual", figure_json(event.actual)},
      {"forecast", figure_json(event.forecast)},
      {"previous", figure_json(event.previous)},
      {"outcome", nullptr},
      {"surprise", nullptr},
      {"change", nullptr},
  };
  // The last three keys start as null and are filled only when there is something to say, so the
  // set of keys stays the same in each body.
  if (event.actual.mark != fxcore::Outcome::none)
    body["outcome"] = fxcore::to_string(event.actual.mark);
  if (const auto difference = deviation(event.actual, event.forecast))
    body["surprise"] = difference->value;
  if (!alert.change.empty())
    body["change"] = alert.change;
  // The replace handler turns invalid UTF-8 in the calendar's texts into U+FFFD; with the default
  // handler dump would throw and the alert would have no body.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string webhook_signature(std::string_view key, std::string_view body) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest, &length);
  static constexpr char hex[] = "0123456789abcdef";
  std::string signature = "sha256=";
  // Each byte becomes two lowercase digits, high half first: 0xA7 gives "a7". SHA-256 yields 32
  // bytes, so 64 digits follow the prefix.
  for (unsigned int i = 0; i < length; ++i) {
    signature += hex[digest[i] >> 4];
    signature += hex[digest[i] & 0x0F];
  }
  return signature;
}

std::string alert_message(const Alert& alert, std::string_view zone) {
  std::string message = alert.title + '\n' + alert.text;
  const std::string utc = local_text(alert.release, "UTC");
  message += "\nRelease " + utc.substr(0, 10) + ' ' + clock_of(utc) + " UTC";
  // UTC is written in any case; the local clock follows only when the zone is another one, as in
  // "Release 2026-12-16 13:30 UTC (14:30 Europe/Berlin)".
  if (zone != "UTC" && zone != "Etc/UTC")
    message += " (" + clock_of(local_text(alert.release, zone)) + ' ' + std::string(zone) + ')';
  return message;
}

std::uint32_t impact_colour(fxcore::Impact impact) noexcept {
  switch (impact) {
    case fxcore::Impact::high:
      return 0xD55E00;
    case fxcore::Impact::medium:
      return 0xE69F00;
    case fxcore::Impact::low:
      return 0xF0E442;
    case fxcore::Impact::non_economic:
    case fxcore::Impact::unknown:
      break;
  }
  return 0x999999;
}

Alert sample_alert(sys_seconds now) {
  fxcore::CalendarEvent event;
  event.id = "fxdesk-test";
  event.name = "fxdesk test alert";
  event.impact = fxcore::Impact::high;
  Alert alert;
  alert.kind = AlertKind::upcoming;
  // The current second is part of the key, so samples made in different seconds have different
  // keys.
  alert.event_key = "test|" + std::to_string(now.time_since_epoch().count());
  alert.title = "fxdesk test alert";
  alert.text = "This channel works: alerts for the releases you follow will come here.";
  alert.event = std::move(event);
  alert.release = now;
  alert.expires = now + minutes{10};
  return alert;
}

}  // namespace fxproduct
