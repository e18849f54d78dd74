// A process that saves into one store again and again: the reliability tests kill it mid-save,
// or run several of it side by side.
//
//   store_writer <store file> <name> <saves, 0 for no end> [single]
//
// Each save is the test month with `name` and the save's number in every forecast, or with
// "single" one event of its own (page id `name`) on the month's first day. Writes "saved" and a
// line break on standard output after each save.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "fxstore/event_store.hpp"
#include "month_of_events.hpp"

int main(int argc, char** argv) {
  const bool single = argc == 5 && std::strcmp(argv[4], "single") == 0;
  if (argc != 4 && !single) {
    std::fputs("usage: store_writer <store file> <name> <saves> [single]\n", stderr);
    return 2;
  }
  try {
    fxstore::EventStore store(argv[1]);
    if (const auto& repair = store.repair())
      std::fprintf(stderr, "store_writer: %s\n", fxstore::describe(*repair, argv[1]).c_str());
    const std::string name = argv[2];
    const long saves = std::stol(argv[3]);
    for (long save = 1; saves == 0 || save <= saves; ++save) {
      fxcore::CalendarEvents events =
          fxstore::testing::month_tagged(name + "-" + std::to_string(save));
      fxstore::Period period = fxstore::testing::saved_month();
      if (single) {
        events.resize(1);
        events.front().id = name;
        period.last = period.first;
      }
      (void)store.save(period, events);
      std::fputs("saved\n", stdout);
      std::fflush(stdout);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "store_writer: %s\n", error.what());
    return 1;
  }
  return 0;
}
