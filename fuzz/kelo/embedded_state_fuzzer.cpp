// The reader of a calendar page's embedded state on any script text: never fails, and a text
// whose state is broken gives no events at all, never a part of them.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "embedded_events.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const auto events = kelo::detail::read_embedded_events(script);
  // Every text an event holds comes from the script: none can be longer than it.
  for (const auto& event : events)
    if (event.id.size() > size || event.url.size() > size || event.revision.size() > size)
      std::abort();

  // A text cut short right after the first state's opening brace holds an unclosed state: broken,
  // so nothing, whatever came before it.
  const std::size_t name = script.find("calendarComponentStates");
  const std::size_t brace = name == std::string_view::npos ? name : script.find('{', name);
  if (brace != std::string_view::npos &&
      !kelo::detail::read_embedded_events(script.substr(0, brace + 1)).empty())
    std::abort();
  return 0;
}
