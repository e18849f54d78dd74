/*
 * Builds the checks CLI11 runs on a typed word before it stores it. Each check returns an empty
 * string to accept the word, or the message to show when it refuses. The word comes by reference,
 * so a check may also rewrite what gets stored, as the currency check does.
 */
#include "option_checks.hpp"

#include "fxproduct/config.hpp"
#include "period.hpp"
#include "time_zones.hpp"

namespace fxcli {

std::string choice_list(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // No separator before the first name and " or " before the last: one name gives "a", two give
    // "a or b", three give "a, b or c".
    if (i > 0)
      text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

CLI::Validator zone_name() {
  return {[](std::string& word) -> std::string {
            if (word.empty())
              return "the zone name is empty";
            if (!is_known_zone(word))
              return "unknown time zone " + fxproduct::quoted_prefix(word, 32);
            return {};
          },
          "", "zone"};
}

CLI::Validator currency_code() {
  return {[](std::string& word) -> std::string {
            const auto code = fxproduct::known_currency(word);
            if (!code) {
              std::vector<std::string> known(fxproduct::known_currencies().begin(),
                                             fxproduct::known_currencies().end());
              return "unknown currency code " + fxproduct::quoted_prefix(word) +
                     " (known: " + choice_list(known) + ")";
            }
            // Stores the code in its known spelling, so later code need not deal with the case the
            // user typed.
            word = *code;
            return {};
          },
          "", "currency"};
}

CLI::Validator day_text() {
  return {[](std::string& word) -> std::string {
            try {
              (void)parse_date(word);
              // Parsing serves only as a test here: the word is kept as typed and the parsed day
              // is dropped.
              return {};
            } catch (const DateTextError&) {
              return fxproduct::quoted_prefix(word) + " is not a day written YYYY-MM-DD";
            }
          },
          "", "day"};
}

CLI::Validator month_text() {
  return {[](std::string& word) -> std::string {
            try {
              (void)parse_month(word);
              return {};
            } catch (const DateTextError&) {
              return fxproduct::quoted_prefix(word) + " is not a month written YYYY-MM";
            }
          },
          "", "month"};
}

}  // namespace fxcli
