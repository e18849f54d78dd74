// A window module that cannot be loaded: it needs a function that nothing defines, so loading
// it with every symbol resolved up front fails.

#include <cstdio>

#include "fxdesk/app_entry.hpp"

extern "C" int fxdesk_test_function_nobody_defines();

extern "C" int app_main(const char*) {
  std::puts("app_main called");
  return fxdesk_test_function_nobody_defines();
}
