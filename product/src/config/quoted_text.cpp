/*
 * Quotes the start of a text, counting UTF-8 characters rather than bytes and showing control
 * bytes as '?'.
 */
#include "fxproduct/quoted_text.hpp"

namespace fxproduct {

std::string quoted_prefix(std::string_view text, std::size_t longest) {
  std::string quoted = "\"";
  std::size_t characters = 0;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool continuation = (byte & 0xC0U) == 0x80U;
    // Continuation bytes cannot end the loop, so the cut falls between characters.
    if (!continuation && characters++ == longest)
      break;
    if (byte < 0x20 || byte == 0x7F)
      quoted.push_back('?');
    else
      quoted.push_back(text[i]);
  }
  if (i < text.size())
    quoted.append("...");
  return quoted + '"';
}

}  // namespace fxproduct
