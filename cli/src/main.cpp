/*
 * Passes the arguments to run_command_line, whose result becomes the exit status.
 */
#include "cli_app.hpp"

int main(int argc, char** argv) {
  return fxcli::run_command_line(argc, argv);
}
