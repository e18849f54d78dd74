/*
 * Checks that print_line puts a message on standard output as one line and also hands it to a
 * listener while a MessageScope is active. Scopes nest, and the innermost one hears the line.
 * Control characters in the message are replaced before it is printed, so text quoted from a page
 * can neither start a new line nor steer a terminal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.hpp"

namespace {

TEST(PrintLine, WritesOneLineAndTellsTheInnermostScope) {
  std::vector<std::string> outer_heard;
  std::vector<std::string> inner_heard;
  const fxcore::MessageListener outer = [&](std::string_view line) {
    // Stored as a string of its own, since the view need not outlive the call.
    outer_heard.emplace_back(line);
  };
  const fxcore::MessageListener inner = [&](std::string_view line) {
    inner_heard.emplace_back(line);
  };
  testing::internal::CaptureStdout();
  fxcore::print_line("before any scope");
  {
    const fxcore::MessageScope outer_scope(outer);
    fxcore::print_line("Error fetching HTML content: 403");
    {
      const fxcore::MessageScope inner_scope(inner);
      // Carriage return and newline become one space each, hence the two spaces expected after the
      // comma. The listener gets the same changed text as standard output.
      fxcore::print_line("Error parsing datetime: Monday,\r\nJan 06 n/a");  // text from a page
    }
    // The inner scope has ended, so the outer listener hears lines again; it was not told the one
    // printed in between.
    fxcore::print_line("No tables found in document");
  }
  fxcore::print_line("after");
  const std::string printed = testing::internal::GetCapturedStdout();

  EXPECT_EQ(printed,
            "before any scope\n"
            "Error fetching HTML content: 403\n"
            "Error parsing datetime: Monday,  Jan 06 n/a\n"
            "No tables found in document\n"
            "after\n");
  EXPECT_EQ(outer_heard, (std::vector<std::string>{"Error fetching HTML content: 403",
                                                   "No tables found in document"}));
  EXPECT_EQ(inner_heard, std::vector<std::string>{"Error parsing datetime: Monday,  Jan 06 n/a"});
}

TEST(PrintLine, ControlCharactersFromAPageCannotReachTheTerminal) {
  // Control characters come out as visible escapes, except the tab. The NUL case gives its length,
  // 8, because a plain literal would end at the NUL. The U+009B literal is split so that the `2`
  // after it is not read as part of the hex escape. U+00A0 lies just past that control range and
  // stays, as does a lone first byte at the end.
  const struct {
    std::string quoted;
    std::string printed;
  } cases[] = {
      {"\x1B]0;owned\x07\x1B[2J", "\\x1B]0;owned\\x07\\x1B[2J"},  // title change, clear screen
      {"tab\tstays", "tab\tstays"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"del\x7F", "del\\x7F"},
      {"c1 \xC2\x9B"
       "2J csi",
       "c1 \\u009B2J csi"},  // U+009B, the one-byte CSI
      {"\xC2\xA0 no-break space stays", "\xC2\xA0 no-break space stays"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"cut short \xC2", "cut short \xC2"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    fxcore::print_line("Error parsing datetime: " + c.quoted);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error parsing datetime: " + c.printed + "\n")
        << c.printed;
  }
}

}  // namespace
