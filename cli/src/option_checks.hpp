#pragma once

/// @file
/// @brief The checks behind the options: each turns the typed word into the value the option is
/// bound to, or refuses it with a message quoting at most a short, cleaned part of it.

#include <CLI/CLI.hpp>

#include <string>
#include <utility>
#include <vector>

#include "fxproduct/quoted_text.hpp"

namespace fxcli {

/// @brief "a, b or c".
[[nodiscard]] std::string choice_list(const std::vector<std::string>& names);

/// @brief Maps each name of `choices` to its enumerator (for an option bound to `Enum`, as
/// CLI11's CheckedTransformer does) and refuses any other word, naming the choices.
template <class Enum>
[[nodiscard]] CLI::Validator choice_of(std::vector<std::pair<std::string, Enum>> choices) {
  std::vector<std::string> names;
  names.reserve(choices.size());
  for (const auto& choice : choices)
    names.push_back(choice.first);
  const std::string described = choice_list(names);
  CLI::Validator check(
      [choices = std::move(choices), described](std::string& word) -> std::string {
        for (const auto& [name, value] : choices) {
          if (word == name) {
            word = std::to_string(static_cast<long long>(value));
            return {};
          }
        }
        return fxproduct::quoted_prefix(word) + " is not " + described;
      },
      "", "choice");
  return check;
}

/// @brief A zone of the system's zone database, aliases included; not the empty name.
[[nodiscard]] CLI::Validator zone_name();

/// @brief A currency code the calendars list, in any case; turned to upper case.
[[nodiscard]] CLI::Validator currency_code();

/// @brief A day written "YYYY-MM-DD".
[[nodiscard]] CLI::Validator day_text();

/// @brief A month written "YYYY-MM".
[[nodiscard]] CLI::Validator month_text();

}  // namespace fxcli
