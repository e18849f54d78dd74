// The ctest fixture around the store tests: one PostgreSQL server for all of them.
//
//   postgres_server start <state file>   starts a server and describes it in the state file
//   postgres_server stop <state file>    stops it and removes its folder
//
// A machine without PostgreSQL gets no state file and exit 0: the PostgreSQL cases then skip,
// saying why, and the SQLite cases run.

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "postgres_server.hpp"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "stop") != 0)) {
    std::fputs("usage: postgres_server start|stop <state file>\n", stderr);
    return 2;
  }
  const std::filesystem::path state = argv[2];
  if (std::strcmp(argv[1], "stop") == 0) {
    if (!std::filesystem::exists(state))
      return 0;
    try {
      fxtest::PostgresServer::attach(state)->stop_and_remove();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "postgres_server: %s\n", error.what());
    }
    std::filesystem::remove(state);
    return 0;
  }
  std::filesystem::remove(state);
  try {
    fxtest::PostgresServer::start()->hand_over(state);
    std::puts("postgres_server: started");
  } catch (const std::exception& error) {
    std::printf("postgres_server: no PostgreSQL for the tests: %s\n", error.what());
  }
  return 0;
}
