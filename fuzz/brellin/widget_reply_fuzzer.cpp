// Any reply body: the page comes out, or the shape error is raised; nothing else happens.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "widget_reply.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  try {
    (void)brellin::read_widget_reply(body);
  } catch (const brellin::ReplyShapeError&) {
  }
  return 0;
}
