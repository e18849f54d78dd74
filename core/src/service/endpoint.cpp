/*
 * Decides whether a service address is acceptable and, for plain http, which loopback address the
 * connection must use. route_of first refuses unusual bytes, then picks the scheme, and host_of
 * cuts out the host while checking the port. An https address needs only a well-formed authority,
 * whereas an http host must also pass canonical_loopback_host. Every refusal ends in the same
 * exception.
 */
#include "service/endpoint.hpp"

#include <stdexcept>

namespace fxcore {
namespace {

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only text is folded, so prefix must be given in lower case.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower(text[i]) != prefix[i])
      return false;
  }
  return true;
}

bool equals_ignoring_case(std::string_view text, std::string_view expected) {
  return text.size() == expected.size() && starts_with_ignoring_case(text, expected);
}

// 0..255 written in plain decimal: no sign, no leading zero, one to three digits.
bool is_decimal_octet(std::string_view part) {
  // The three-digit limit also keeps the sum below from overflowing. A leading zero is refused
  // because some address readers take it as octal.
  if (part.empty() || part.size() > 3 || (part.size() > 1 && part.front() == '0'))
    return false;
  unsigned value = 0;
  for (const char c : part) {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value <= 255;
}

bool is_canonical_loopback_ipv4(std::string_view host) {
  if (!host.starts_with("127."))
    return false;
  std::string_view rest = host.substr(4);
  for (int part = 0; part < 3; ++part) {
    const std::size_t dot = rest.find('.');
    // A dot must follow the first two parts and must not follow the third, so "127.0.1" and
    // "127.0.0.1.5" both fail.
    if ((part < 2) != (dot != std::string_view::npos))
      return false;
    if (!is_decimal_octet(rest.substr(0, dot)))
      return false;
    rest = part < 2 ? rest.substr(dot + 1) : std::string_view();
  }
  return true;
}

bool is_port(std::string_view port) {
  // Five digits reach at most 99999, which fits in unsigned; the range test at the end then drops
  // 0 and anything above 65535.
  if (port.empty() || port.size() > 5)
    return false;
  unsigned value = 0;
  for (const char c : port) {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value >= 1 && value <= 65535;
}

[[noreturn]] void refuse() {
  throw std::invalid_argument(
      "service endpoint must be an https address, or an http address whose host is a loopback "
      "address (127.x.y.z, [::1], localhost)");
}

// The host of "host[:port]" after the scheme, checking the authority's form on the way.
std::string_view host_of(std::string_view after_scheme) {
  const std::string_view authority = after_scheme.substr(0, after_scheme.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos)
    refuse();  // no user information
  std::string_view host;
  std::string_view rest;
  // An IPv6 host has colons of its own, so it ends at the bracket, which stays part of the host:
  // "[::1]:8080" gives "[::1]" and ":8080".
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos)
      refuse();
    host = authority.substr(0, close + 1);
    rest = authority.substr(close + 1);
  } else {
    const std::size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
  }
  // Whatever follows the host must be a colon and a valid port, so "[::1]x" and "localhost:" are
  // both refused.
  if (host.empty() || (!rest.empty() && (rest.front() != ':' || !is_port(rest.substr(1)))))
    refuse();
  return host;
}

}  // namespace

// The result is a view into the argument, valid only as long as the caller's text.
std::string_view canonical_loopback_host(std::string_view host) {
  if (equals_ignoring_case(host, "localhost") || host == "[::1]" ||
      is_canonical_loopback_ipv4(host)) {
    return host;
  }
  return {};
}

EndpointRoute route_of(std::string_view endpoint) {
  for (const char c : endpoint) {
    const auto byte = static_cast<unsigned char>(c);
    // Refuses blanks, control characters, DEL and all non-ASCII bytes before any parsing, so the
    // steps below see only printable ASCII.
    if (byte <= 0x20 || byte >= 0x7F || c == '\\')
      refuse();  // nothing that URL readers disagree about
  }
  constexpr std::string_view https = "https://";
  constexpr std::string_view http = "http://";
  // The host is discarded here: host_of is called for its checks alone, and the empty route means
  // connecting by name.
  if (starts_with_ignoring_case(endpoint, https)) {
    (void)host_of(endpoint.substr(https.size()));
    return {};
  }
  if (!starts_with_ignoring_case(endpoint, http))
    refuse();
  const std::string_view host = canonical_loopback_host(host_of(endpoint.substr(http.size())));
  if (host.empty())
    refuse();
  return EndpointRoute{equals_ignoring_case(host, "localhost") ? "127.0.0.1" : std::string(host)};
}

}  // namespace fxcore
