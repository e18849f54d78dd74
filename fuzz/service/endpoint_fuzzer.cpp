// The service-address check against libcurl's own reading of the address. Whenever the check
// takes an address as plain http to a loopback host, curl must read the same scheme and host, and
// the address connected to must be that host; an address curl reads as plain http to any other
// host must be refused.

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "service/endpoint.hpp"

namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Curl's reading of `part`, or nothing when curl cannot read the address.
bool curl_part(CURLU* url, CURLUPart part, std::string& out) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK)
    return false;
  out = text;
  curl_free(text);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string endpoint(reinterpret_cast<const char*>(data), size);
  std::string accepted_address;
  bool accepted = false;
  try {
    accepted_address = fxcore::route_of(endpoint).loopback_address;
    accepted = true;
  } catch (const std::invalid_argument&) {
  }

  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  std::string scheme;
  std::string host;
  const bool curl_reads =
      endpoint.find('\0') == std::string::npos &&
      curl_url_set(url.get(), CURLUPART_URL, endpoint.c_str(), 0) == CURLUE_OK &&
      curl_part(url.get(), CURLUPART_SCHEME, scheme) && curl_part(url.get(), CURLUPART_HOST, host);
  scheme = lower(scheme);
  host = lower(host);

  if (accepted && !accepted_address.empty()) {
    // Plain http to a loopback host: curl must agree on every part that decides the peer.
    if (!curl_reads || scheme != "http")
      std::abort();
    const std::string expected = host == "localhost" ? "127.0.0.1" : host;
    if (accepted_address != expected)
      std::abort();
    if (fxcore::canonical_loopback_host(host).empty())
      std::abort();
  }
  if (curl_reads && scheme == "http" && fxcore::canonical_loopback_host(host).empty() && accepted)
    std::abort();  // the key would travel in the clear to another host
  return 0;
}
