/*
 * Builds one small program against the three libraries' headers, prints what it reads from them,
 * and exits with 0 only if the client's settings and the version macros come out as expected.
 */
#include <brellin/brellin.hpp>
#include <fxdesk/version.hpp>
#include <kelo/kelo.hpp>

#include <iostream>
#include <string_view>

int main() {
  // A shift of 1.9 has to come out as 1: cut, not rounded to 2.
  kelo::ForexFactory forex_factory("key", 1.9, "");
  brellin::Brellin fx_street("key");
  std::cout << "fxdesk " << FXDESK_VERSION_STRING << ", shift " << forex_factory.shift
            << ", use_json " << forex_factory.use_json << ", month "
            << forex_factory.month_to_string(3).value_or("-") << ", currencies "
            << fx_street.currency_list().size() << '\n';
  const bool settings_kept = forex_factory.shift == 1 && !forex_factory.use_json;
  const bool version_matches = std::string_view(FXDESK_VERSION_STRING) == EXPECTED_VERSION &&
                               fxdesk::header_version.major == FXDESK_VERSION_MAJOR;
  return settings_kept && version_matches ? 0 : 1;
}
