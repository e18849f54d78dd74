// The one-pass item survey must give exactly the item-by-item answer, and must really take its
// one pass (not its item-by-item fallback) on whatever the tree renders.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/document.hpp"
#include "news_details.hpp"
#include "news_items.hpp"
#include "news_markup_scan.hpp"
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
  std::size_t matching;  // items holding the story marker
};

const std::vector<SurveyCase> cases = {
    {"flat",
     "<ul><li class=\"flexposts__item flexposts__story flexposts__story--a\">"
     "<h1>h</h1><a href=\"/1\">1</a></li><li><a href=\"/2\">2</a></li></ul>",
     1},
    {"unclosed items nest",
     "<li><li class=\"flexposts__item flexposts__story flexposts__story--a\"><li><a>x</a>", 2},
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
};

std::vector<std::size_t> raw_lengths(Element section, std::string_view name) {
  std::vector<std::size_t> lengths;
  for (const Element element : section.find_all(name))
    lengths.push_back(element.raw_text().size());
  return lengths;
}

std::vector<Element> surveyed_sections(const Document& page) {
  return page.find_all("section");
}

TEST(ItemSurvey, AgreesWithTheItemByItemAnswerInOnePass) {
  const std::vector<std::string_view> needles = {
      story, kelo::news::article_marker, "", "li", "a b", "=\"", "&amp;", "&lt;", "\"", " "};
  for (const SurveyCase& survey : cases) {
    SCOPED_TRACE(survey.name);
    const Document page("<section>" + survey.section + "</section>");
    const std::vector<Element> sections = surveyed_sections(page);
    ASSERT_EQ(sections.size(), 1u);
    const Element section = sections.front();

    kelo::news::MarkupScanner scanner(story, {.scripts = raw_lengths(section, "script"),
                                              .styles = raw_lengths(section, "style")});
    section.write_markup([&scanner](std::string_view piece) { scanner.feed(piece); });
    EXPECT_TRUE(scanner.agrees_with(section.find_all("li").size(), section.find_all("a").size(),
                                    section.find_all("h1").size()))
        << section.markup();

    EXPECT_EQ(find_matching_items(section, story).size(), survey.matching) << section.markup();
    for (std::string_view needle : needles) {
      EXPECT_EQ(find_matching_items(section, needle),
                find_matching_items_one_by_one(section, needle))
          << "needle \"" << needle << "\" in " << section.markup();
    }
  }
}

TEST(ItemSurvey, ANeedleAcrossTagsFallsBackToTheItemByItemAnswer) {
  const Document page("<section><li><a href=\"/1\">1</a></li><li><b>x</b></li></section>");
  const Element section = page.find_first("section");
  kelo::news::MarkupScanner scanner("</a>", {});
  section.write_markup([&scanner](std::string_view piece) { scanner.feed(piece); });
  EXPECT_FALSE(scanner.agrees_with(2, 1, 0));
  const auto found = find_matching_items(section, "</a>");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.front().first_link, page.find_first("a"));
}

}  // namespace
