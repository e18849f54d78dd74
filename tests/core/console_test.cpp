#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.hpp"

namespace {

TEST(PrintLine, WritesOneLineAndTellsTheListener) {
  std::vector<std::string> heard;
  fxcore::set_message_listener([&heard](std::string_view line) { heard.emplace_back(line); });
  testing::internal::CaptureStdout();
  fxcore::print_line("Error fetching HTML content: 403");
  fxcore::print_line("Error parsing datetime: Monday,\r\nJan 06 n/a");  // text from a page
  const std::string printed = testing::internal::GetCapturedStdout();
  fxcore::set_message_listener({});
  fxcore::print_line("");  // no listener: nothing heard

  EXPECT_EQ(printed,
            "Error fetching HTML content: 403\n"
            "Error parsing datetime: Monday,  Jan 06 n/a\n");
  EXPECT_EQ(heard, (std::vector<std::string>{"Error fetching HTML content: 403",
                                             "Error parsing datetime: Monday,  Jan 06 n/a"}));
}

}  // namespace
