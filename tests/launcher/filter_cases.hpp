/*
 * Pairs captured texts with the text that must remain once a font warning block has been cut out.
 * The cut runs from the first start marker to the first end marker after it; what stands on either
 * side is trimmed and joined with one line break. Without a complete block the text is only
 * trimmed. filter_cases assembles its inputs from the marker strings declared above it.
 */
#pragma once

// Captured start-up warnings and what the window's `main` is to receive of them, shared by the
// filter's own tests and the runs of the real launcher.

#include <string>
#include <vector>

namespace launcher_test {

// `name` labels a failing case, `captured` is what was written during loading and `expected` is
// the filtered result.
struct FilterCase {
  const char* name;
  std::string captured;
  std::string expected;
};

// Either of these two starts a block, and the " warning:" part is needed: the module name alone is
// ordinary text.
inline const std::string widgets = "fxdesk.widgets.fonts warning:";
inline const std::string windows = "fxdesk.windows.fonts warning:";
inline const std::string end = "Using 'circle_shapes' instead. The rendering quality will be bad!";
// What the theme layer writes between the markers.
inline const std::string body = " cannot load the bundled font (no such file)\n";

inline std::vector<FilterCase> filter_cases() {
  return {
      {"empty", "", ""},
      {"only white space", " \n\t\r\n ", ""},
      {"no marker: trimmed, inner text kept", "\n  first line \n\n second line\t\n",
       "first line \n\n second line"},
      {"module name without ' warning:' is no marker", "fxdesk.widgets.fonts" + body + end,
       "fxdesk.widgets.fonts" + body + end},
      {"start marker without end marker", " before\n" + widgets + body + "after \n",
       "before\n" + widgets + body + "after"},
      {"end marker only before the start marker", end + "\n" + windows + body,
       end + "\n" + windows + body.substr(0, body.size() - 1)},
      {"block alone", "\n " + widgets + body + end + "\n\n", ""},
      {"block alone, windows marker", windows + body + end, ""},
      {"text around the block", "  early line \n\n" + widgets + body + end + "\n\n late line\n",
       "early line\nlate line"},
      {"text only before", "early\n" + windows + body + end + " \n", "early"},
      {"text only after", widgets + body + end + "late", "late"},
      {"both markers, widgets first: the cut starts there",
       "a\n" + widgets + body + end + "\nb " + windows + body + end + " c",
       "a\nb " + windows + body + end + " c"},
      {"both markers, windows first: the cut starts there",
       "a\n" + windows + body + widgets + body + end + "\nb", "a\nb"},
      {"two blocks: only the first is cut",
       "a\n" + widgets + body + end + "\nb\n" + widgets + body + end + "\nc\n",
       "a\nb\n" + widgets + body + end + "\nc"},
      {"end marker before and after the start marker", end + " x " + widgets + body + end + " y",
       end + " x\ny"},
      {"Unicode white space is trimmed",
       "\u00a0\u2003early\u3000\u2028" + widgets + body + end + "\u2029\u202f late\u00a0\u0085",
       "early\nlate"},
      {"non-space characters next to spaces stay", "\u00e9 " + widgets + end + " \u00e0",
       "\u00e9\n\u00e0"},
  };
}

}  // namespace launcher_test
