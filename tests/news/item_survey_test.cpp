// The one-pass item survey must give exactly the item-by-item answer on awkward markup.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/document.hpp"
#include "news_details.hpp"
#include "news_items.hpp"
#include "news_stories.hpp"

namespace {

using fxcore::html::Document;
using fxcore::html::Element;
using kelo::news::find_matching_items;
using kelo::news::find_matching_items_one_by_one;

constexpr std::string_view story = kelo::news::story_marker;

struct SurveyCase {
  const char* name;
  std::string section;   // the inner markup of the surveyed section
  // Written out by hand, so the two implementations cannot pass by agreeing on the same wrong
  // answer.
  std::size_t matching;  // items holding the story marker
};

// An item counts if its markup holds the marker, its nested items included. A list inside an item
// nests the next one, so both count (2), whereas an unclosed item ends where its sibling starts
// (1). Six items nested in one another count as kMaxItemNesting. The marker may lie in plain text,
// but a tag or comment in its midst breaks it; tabs and newlines between class names do not.
const std::vector<SurveyCase> cases = {
    {"flat",
     "<ul><li class=\"flexposts__item flexposts__story flexposts__story--a\">"
     "<h1>h</h1><a href=\"/1\">1</a></li><li><a href=\"/2\">2</a></li></ul>",
     1},
    {"unclosed items end at the next item",
     "<li><li class=\"flexposts__item flexposts__story flexposts__story--a\"><li><a>x</a>", 1},
    {"items nest through lists",
     "<li><ul><li class=\"flexposts__item flexposts__story flexposts__story--a\"><ul><li><a>x</a>",
     2},
    {"items nested past the bound are part of their item",
     "<li><ul><li><ul><li><ul><li><ul><li><ul><li class=\"flexposts__item flexposts__story "
     "flexposts__story--a\">",
     kelo::news::kMaxItemNesting},
    {"marker in text", "<li><p>flexposts__item flexposts__story flexposts__story--</p></li>", 1},
    {"marker broken by a tag",
     "<li>flexposts__item <b>flexposts__story</b> flexposts__story--</li>", 0},
    {"marker around a comment",
     "<li>flexposts__item flexposts__story<!-- c --> flexposts__story--</li>", 0},
    {"tags in attribute values",
     "<li title=\"<li>\" data-x='</li><a>'><a href=\"<h1>\">a</a></li>"
     "<li class=\"flexposts__item\tflexposts__story\nflexposts__story--x\">y</li>",
     1},
    {"odd attribute names", "<li a\"b=c =d <li=\"x\" e>z<a\"a href=q>in</a></li><a>after</a>", 0},
    {"escapes and raw text",
     "<li>&lt;li&gt; &amp; <script>if (a < b) { '<li>' }</script><style>li>a{}</style></li>"
     "<li><script><!--<script>'</script>'</script>--></script><script/><a></a></li>"
     "<li><textarea><li></textarea><title><a></title></li>",
     0},
    {"self-closed and void", "<li/><li><br/><img src=\"<li>\"><a/><h1/></li>", 0},
    {"comments and declarations", "<!-- <li> --><!----><!--->--><li><!doctype x><a></a></li>", 0},
    {"end tags without start", "</li></a><li></h1></li></li>", 0},
    {"links and headings only outside the later items",
     "<li><h1>t</h1><a href=\"/1\">1</a><li><li><b>no link</b></li></li></li><a>after</a>", 0},
};

TEST(ItemSurvey, AgreesWithTheItemByItemAnswer) {
  // Besides the two real markers, these needles fall on places where a single pass could lose its
  // place: tag boundaries, attribute quotes, escapes, blanks and the empty needle.
  const std::vector<std::string_view> needles = {story,   kelo::news::article_marker,
                                                 "",      "li",
                                                 "a b",   "=\"",
                                                 "&amp;", "&lt;",
                                                 "\"",    " ",
                                                 "</a>",  "</li></li>",
                                                 "><"};
  for (const SurveyCase& survey : cases) {
    SCOPED_TRACE(survey.name);
    const Document page("<section>" + survey.section + "</section>");
    const std::vector<Element> sections = page.find_all("section");
    // Guards against case markup that opens or closes a section itself, which would change what is
    // being surveyed.
    ASSERT_EQ(sections.size(), 1u);
    const Element section = sections.front();

    // Checks the hand-written count first; the loop below shows only that the two implementations
    // agree.
    EXPECT_EQ(find_matching_items(section, story).size(), survey.matching) << section.markup();
    for (std::string_view needle : needles) {
      // Compares the whole result lists, so a difference in order or number of items fails as well
      // as a difference in an item's contents.
      EXPECT_EQ(find_matching_items(section, needle),
                find_matching_items_one_by_one(section, needle))
          << "needle \"" << needle << "\" in " << section.markup();
    }
  }
}

// The first item holds "</a>" and the second holds only "</b>", so a single match is expected. It
// must carry the first item and its link, and its heading must be empty because the item has no
// h1.
TEST(ItemSurvey, ANeedleAcrossTagsIsFoundWhereItLies) {
  const Document page("<section><li><a href=\"/1\">1</a></li><li><b>x</b></li></section>");
  const Element section = page.find_first("section");
  const auto found = find_matching_items(section, "</a>");
  // Fatal, because front() on an empty result would be undefined.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.front().item, page.find_first("li"));
  EXPECT_EQ(found.front().first_link, page.find_first("a"));
  EXPECT_FALSE(found.front().first_heading);
}

}  // namespace
