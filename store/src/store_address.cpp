#include "fxstore/store_address.hpp"

#include <array>

#include "fxstore/store_error.hpp"

namespace fxstore {
namespace {

constexpr std::array<std::string_view, 2> database_schemes = {"postgresql://", "postgres://"};
constexpr std::string_view sqlite_prefix = "sqlite:";

std::string_view scheme_of(std::string_view address) noexcept {
  for (const std::string_view scheme : database_schemes) {
    if (address.starts_with(scheme))
      return scheme;
  }
  return {};
}

// The user, host, port and database part: what follows the scheme, up to the parameters.
std::string_view authority_and_path(std::string_view address, std::string_view scheme) noexcept {
  const std::string_view rest = address.substr(scheme.size());
  return rest.substr(0, rest.find('?'));
}

// The user part: everything before the last '@', so that a password holding '/' or '@' is
// still taken for one.
std::string_view user_part(std::string_view after_scheme) noexcept {
  const auto at = after_scheme.rfind('@');
  return at == std::string_view::npos ? std::string_view() : after_scheme.substr(0, at);
}

bool has_password_parameter(std::string_view address) noexcept {
  const auto question = address.find('?');
  if (question == std::string_view::npos)
    return false;
  std::string_view parameters = address.substr(question + 1);
  while (!parameters.empty()) {
    const auto amp = parameters.find('&');
    const std::string_view parameter = parameters.substr(0, amp);
    if (parameter.starts_with("password=") || parameter.starts_with("sslpassword="))
      return true;
    if (amp == std::string_view::npos)
      break;
    parameters.remove_prefix(amp + 1);
  }
  return false;
}

}  // namespace

bool names_database(std::string_view address) noexcept {
  return !scheme_of(address).empty();
}

StoreAddress parse_store_address(std::string_view address) {
  const std::string_view scheme = scheme_of(address);
  if (scheme.empty()) {
    if (address.starts_with(sqlite_prefix))
      address.remove_prefix(sqlite_prefix.size());
    return {StoreKind::sqlite_file, std::filesystem::path(address), {}};
  }
  const std::string_view user = user_part(authority_and_path(address, scheme));
  if (user.find(':') != std::string_view::npos || has_password_parameter(address)) {
    throw StoreError("the store address " + shown_address(address) +
                         " carries a password; give it in PGPASSFILE (or ~/.pgpass) or "
                         "PGPASSWORD instead",
                     0);
  }
  return {StoreKind::postgresql, {}, std::string(address)};
}

std::string shown_address(std::string_view address) {
  const std::string_view scheme = scheme_of(address);
  if (scheme.empty())
    return std::string(address);
  const std::string_view rest = authority_and_path(address, scheme);
  const std::string_view user = user_part(rest);
  std::string shown(scheme);
  if (!user.empty()) {
    shown += user.substr(0, user.find(':'));
    shown += '@';
    shown += rest.substr(user.size() + 1);
  } else {
    shown += rest;
  }
  return shown;
}

}  // namespace fxstore
