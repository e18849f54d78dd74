/*
 * Resolves a traded symbol to currency codes by normalising its spelling, trying a fixed table by
 * linear search, and only then splitting a six-letter name into two halves.
 */
#include "symbols.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace fxserve {
namespace {

struct Listed {
  std::string_view symbol;
  std::string_view first;
  std::string_view second;  // empty for one currency
};

// The size must match the number of rows: with a larger one, the spare rows would have empty
// symbols, and an input such as ".m", which is cut to nothing, would match them.
constexpr std::array<Listed, 43> table{{
    {"XAUUSD", "USD", ""},    {"XAGUSD", "USD", ""},    {"XPTUSD", "USD", ""},
    {"XPDUSD", "USD", ""},    {"GOLD", "USD", ""},      {"SILVER", "USD", ""},
    {"XAUEUR", "EUR", "USD"}, {"USOIL", "USD", ""},     {"UKOIL", "USD", ""},
    {"WTI", "USD", ""},       {"BRENT", "USD", ""},     {"XTIUSD", "USD", ""},
    {"XBRUSD", "USD", ""},    {"NATGAS", "USD", ""},    {"US30", "USD", ""},
    {"DJ30", "USD", ""},      {"US500", "USD", ""},     {"SPX500", "USD", ""},
    {"NAS100", "USD", ""},    {"USTEC", "USD", ""},     {"US2000", "USD", ""},
    {"GER40", "EUR", ""},     {"DE40", "EUR", ""},      {"GER30", "EUR", ""},
    {"DAX", "EUR", ""},       {"FRA40", "EUR", ""},     {"EU50", "EUR", ""},
    {"STOXX50", "EUR", ""},   {"ESP35", "EUR", ""},     {"ITA40", "EUR", ""},
    {"UK100", "GBP", ""},     {"FTSE100", "GBP", ""},   {"JP225", "JPY", ""},
    {"JPN225", "JPY", ""},    {"NIKKEI", "JPY", ""},    {"AUS200", "AUD", ""},
    {"HK50", "CNY", ""},      {"CHINA50", "CNY", ""},   {"CN50", "CNY", ""},
    {"SWI20", "CHF", ""},     {"XAUAUD", "AUD", "USD"}, {"XAUGBP", "GBP", "USD"},
    {"XAUJPY", "JPY", "USD"},
}};

}  // namespace

std::optional<std::vector<std::string>> symbol_currencies(std::string_view symbol) {
  // Cuts at whichever separator comes first; with neither present, find_first_of gives npos and
  // the whole symbol stays.
  symbol = symbol.substr(0, symbol.find_first_of("._"));
  std::string upper(symbol);
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The table has to be tried before the pair rule, since SILVER, NATGAS and NIKKEI also have six
  // letters and would otherwise split into "SIL" and "VER" and the like.
  for (const Listed& listed : table)
    if (listed.symbol == upper) {
      std::vector<std::string> currencies{std::string(listed.first)};
      if (!listed.second.empty())
        currencies.emplace_back(listed.second);
      return currencies;
    }
  // Only the shape is tested, not whether the halves are real currencies: "ABCDEF" yields ABC and
  // DEF. The length test also keeps front() below from running on an empty string.
  const bool pair = upper.size() == 6 && std::all_of(upper.begin(), upper.end(),
                                                     [](char c) { return c >= 'A' && c <= 'Z'; });
  // Metal codes start with X; a pair of them is not a currency pair the calendars list.
  if (!pair || upper.front() == 'X')
    return std::nullopt;
  return std::vector<std::string>{upper.substr(0, 3), upper.substr(3)};
}

}  // namespace fxserve
