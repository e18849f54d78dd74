// The catalogue reader and the title normaliser on any bytes: a catalogue text, then each of
// its lines looked up and compared as an event title.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "matcher/indicator_catalogue.hpp"
#include "matcher/matcher.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const matcher::IndicatorCatalogue catalogue = matcher::IndicatorCatalogue::parse(text);
  (void)catalogue.problems().size();
  const auto& builtin = matcher::IndicatorCatalogue::builtin();
  std::string_view rest = text;
  std::string_view previous;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    (void)builtin.find(fxcore::EventSource::fx_street, "JPY", "", line);
    (void)catalogue.find(fxcore::EventSource::forex_factory, "USD", "US", line);
    (void)matcher::name_similarity(previous, line);
    previous = line;
  }
  return 0;
}
