#include <gtest/gtest.h>

#include "whitespace.hpp"

namespace {

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEnds) {
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"  \t\n", ""},
      {"\u00A0", ""},                        // no-break space
      {"\u3000 x \u2003", "x"},              // ideographic and em spaces
      {"\u2028a b\u2029", "a b"},            // line and paragraph separators
      {"\x1c\x1fz\x0b\x0c", "z"},            // separators and vertical tab
      {"\u200Bx\u200B", "\u200Bx\u200B"},    // zero-width space is no white space
      {"\u00E9\u00A0", "\u00E9"},            // a two-byte letter before the space
      {"\xC2", "\xC2"},                      // a truncated sequence stays
      {"a\u00A0\u00A0b", "a\u00A0\u00A0b"},  // inner space stays
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fxcore::trim(c.input), c.expected) << c.input;
  }
}

}  // namespace
