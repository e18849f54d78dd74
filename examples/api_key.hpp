#pragma once

// The examples read the scraping service's API key from the first line of standard input, so
// that it never appears on a command line, in the environment or in a shell's history:
//   week_to_csv week.csv < ~/.config/my-service-key

#include <iostream>
#include <optional>
#include <string>

inline std::optional<std::string> read_api_key() {
  std::string key;
  if (!std::getline(std::cin, key) || key.empty()) {
    std::cerr << "give the API key as the first line of standard input\n";
    return std::nullopt;
  }
  return key;
}
