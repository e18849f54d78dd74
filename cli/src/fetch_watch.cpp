/*
 * Compares each message line with three fixed prefixes and, on a match, sets a flag that the
 * listener co-owns through a shared pointer, which keeps it valid after the `FetchWatch` is gone.
 */
#include "fetch_watch.hpp"

#include <array>
#include <string_view>

namespace fxcli {
namespace {

bool reports_failed_fetch(std::string_view line) {
  static constexpr std::array<std::string_view, 3> prefixes{
      "Error fetching HTML content: ", "An error occurred: ", "Error fetching data: "};
  for (const auto prefix : prefixes)
    if (line.starts_with(prefix))
      return true;
  return false;
}

}  // namespace

FetchWatch::FetchWatch() : failed_(std::make_shared<bool>(false)) {}

fxcore::MessageListener FetchWatch::listener() const {
  return [failed = failed_](std::string_view line) {
    if (reports_failed_fetch(line))
      *failed = true;
  };
}

}  // namespace fxcli
