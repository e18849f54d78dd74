// A process that saves the test month again and again into one store, each time with a new tag
// in every forecast: the reliability tests kill it mid-save, or run two of it side by side.
//
//   store_writer <store file> <name> <saves, 0 for no end>
//
// Writes "saved" and a line break on standard output after each save.

#include <cstdio>
#include <exception>
#include <string>

#include "fxstore/event_store.hpp"
#include "month_of_events.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: store_writer <store file> <name> <saves>\n", stderr);
    return 2;
  }
  try {
    fxstore::EventStore store(argv[1]);
    const std::string name = argv[2];
    const long saves = std::stol(argv[3]);
    for (long save = 1; saves == 0 || save <= saves; ++save) {
      (void)store.save(fxstore::testing::saved_month(),
                       fxstore::testing::month_tagged(name + "-" + std::to_string(save)));
      std::fputs("saved\n", stdout);
      std::fflush(stdout);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "store_writer: %s\n", error.what());
    return 1;
  }
  return 0;
}
