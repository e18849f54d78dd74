// The calendar page parser on any page: never fails, keeps only named rows, and sorts cells by
// the same words that a search of the lower-cased markup finds.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "calendar_parser.hpp"
#include "cell_words.hpp"
#include "html/document.hpp"
#include "kelo/kelo.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The parser's warnings would drown the fuzzer's own output.
  if (std::freopen("/dev/null", "w", stdout) == nullptr)
    std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fxcore::html::Document soup(std::string_view(reinterpret_cast<const char*>(data), size));

  const kelo::ForexFactory client("key");
  for (const kelo::Record& record : kelo::detail::parse_calendar_document(client, soup)) {
    if (record.size() != 7 || !record.at("Date").is_text() || record.at("Name").text().empty()) {
      std::abort();
    }
  }

  kelo::detail::CellWordFinder finder;
  constexpr std::string_view words[] = {"event",  "date",     "time",    "currency",
                                        "actual", "forecast", "previous"};
  for (const auto& cell : soup.find_all("td")) {
    const unsigned found = finder.find(cell);
    for (unsigned i = 0; i < 7; ++i) {
      const bool searched = cell.markup_contains(words[i], fxcore::html::Case::ascii_insensitive);
      if (searched != ((found >> i) & 1u))
        std::abort();
    }
  }
  return 0;
}
