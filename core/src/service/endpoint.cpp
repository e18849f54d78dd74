#include "service/endpoint.hpp"

#include <stdexcept>

namespace fxcore {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i])
      return false;
  }
  return true;
}

// The host part of "scheme://host[:port]/...", without the port.
std::string_view host_of(std::string_view after_scheme) {
  const std::string_view authority = after_scheme.substr(0, after_scheme.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos)
    return {};  // no user info
  if (authority.starts_with('['))
    return authority.substr(0, authority.find(']') + 1);
  return authority.substr(0, authority.find(':'));
}

bool is_loopback_host(std::string_view host) {
  if (host == "localhost" || host == "[::1]")
    return true;
  if (!host.starts_with("127."))
    return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return dots == 3;
}

}  // namespace

void check_service_endpoint(std::string_view endpoint) {
  constexpr std::string_view https = "https://";
  constexpr std::string_view http = "http://";
  bool accepted = false;
  if (starts_with_ignoring_case(endpoint, https)) {
    accepted = !host_of(endpoint.substr(https.size())).empty();
  } else if (starts_with_ignoring_case(endpoint, http)) {
    accepted = is_loopback_host(host_of(endpoint.substr(http.size())));
  }
  if (!accepted) {
    throw std::invalid_argument(
        "service endpoint must be an https address, or an http address on the loopback interface");
  }
}

}  // namespace fxcore
