#include <brellin/brellin.hpp>
#include <kelo/kelo.hpp>

#include <iostream>

int main() {
  kelo::ForexFactory forex_factory("key", 1.9, "");
  brellin::Brellin fx_street("key");
  std::cout << "shift " << forex_factory.shift << ", use_json " << forex_factory.use_json
            << ", month " << forex_factory.month_to_string(3).value_or("-") << ", currencies "
            << fx_street.currency_list().size() << '\n';
  return forex_factory.shift == 1 && !forex_factory.use_json ? 0 : 1;
}
