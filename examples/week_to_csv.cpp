// This week's Forex Factory calendar as a CSV file.
//
//   week_to_csv <file.csv> < api-key-file
//
// The query prints one line and returns no rows when the network or the service fails; the
// program then writes nothing and ends with status 1.

#include <kelo/kelo.hpp>

#include <exception>
#include <iostream>
#include <variant>

#include "api_key.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: week_to_csv <file.csv> < api-key-file\n";
    return 2;
  }
  const auto key = read_api_key();
  if (!key)
    return 2;
  try {
    kelo::ForexFactory client(*key);
    client.use_json = false;  // results as a RecordTable rather than a list of records
    const auto table = std::get<kelo::RecordTable>(client.get_week());
    if (table.row_count() == 0)
      return 1;
    table.write_csv_file(argv[1]);
    std::cout << table.row_count() << " events written to " << argv[1] << '\n';
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return 0;
}
