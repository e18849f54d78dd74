#include "warning_filter.hpp"

#include <gtest/gtest.h>

#include <string>

#include "filter_cases.hpp"

namespace {

using launcher::_without_font_fallback_warning;

TEST(WithoutFontFallbackWarning, CutsTheFirstBlockAndTrims) {
  for (const auto& test : launcher_test::filter_cases()) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(_without_font_fallback_warning(test.captured), test.expected);
  }
}

// Many start markers and no end marker: each search runs once, so this stays fast.
TEST(WithoutFontFallbackWarning, ManyMarkersWithoutEndStayLinear) {
  std::string captured;
  for (int i = 0; i < 100000; ++i)
    captured += launcher_test::widgets + "Using 'circle_shapes' ";
  EXPECT_EQ(_without_font_fallback_warning(captured), captured.substr(0, captured.size() - 1));
}

}  // namespace
