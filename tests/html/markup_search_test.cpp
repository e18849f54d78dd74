// Searching a whole subtree at once must answer exactly as asking each element on its own.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "html/document.hpp"
#include "html/markup_search.hpp"
#include "html/named_descendants.hpp"

namespace {

using fxcore::html::Case;
using fxcore::html::Document;
using fxcore::html::Element;
using fxcore::html::MarkupSearch;
using fxcore::html::NamedDescendants;

// Every element name the cases below use.
constexpr std::string_view kNames[] = {"root", "a",   "b",      "p",     "div",   "li",
                                       "ul",   "h1",  "script", "style", "title", "textarea",
                                       "br",   "img", "input",  "td",    "x-y",   "i"};

// One page to search. The name is there to identify the case in a failure message.
struct TreeCase {
  const char* name;
  std::string body;  // markup inside <root>
};

// Every element name used in a body must also stand in kNames. Otherwise the element is never
// collected, and the count check in the first test fails.
const std::vector<TreeCase> tree_cases = {
    {"attributes",
     "<div id=a class=\"  x\ty\n z \" title='<b>&amp;\"q\"' data-e><a href=\"/n?a=1&b=2\">t</a>"
     "</div><p a\"b=c =d <li=\"x\" e>z</p>"},
    {"entities", "<p>a &lt; b &amp; c &gt; d &nbsp; &quot;&#60;li&#62; &amp;amp;</p><b>&</b>"},
    {"comments and declarations",
     "<!doctype html><!-- <li> --><!----><li>x<!-- a -- b --></li><!--->--><?pi x?><li>"
     "<![CDATA[<a>]]></li>"},
    {"script and style raw text",
     "<li><script>if (a < b && c > d) { '<li>' }</script><style>li>a{}</style></li>"
     "<script><!--<script>'</script>'</script>--></script><script/><a></a>"},
    {"void and self-closed elements",
     "<br><img src=\"<li>\"><li><br/><input value='<a>'><a/><h1/></li><p/>x"},
    {"unclosed and stray end tags",
     "<li><li><li><a>x</a></b></li><ul><li>y</ul></li></a></h1><li>z"},
    {"textarea and title", "<li><textarea><li>&</textarea><title><a></title></li>"},
    {"letter case", "<DIV CLASS=\"Event\">Text <B>Bold</B></DIV><x-Y Data-Z=Q>w</X-y>"},
    {"self-overlapping text", "<p>aaab aabaab</p><p>ab<b>ab</b>ac</p><p>abab<i>abac</i></p>"},
    {"long attribute", "<td title=\"" + std::string(300, 'v') + "\"><a>" + std::string(280, 'w') +
                           "</a></td><td>" + std::string(270, 'v')},
};

// A parsed case: the root and every element below it (elements point into `document`, so a
// subtree is built in place, never moved).
struct Subtree {
  // The end tag written here is not always what closes the root: a body may leave a cell open,
  // which an outer end tag does not reach across. The end of input then closes both, and the
  // written markup is the same.
  explicit Subtree(const TreeCase& tree_case)
      : document("<root>" + tree_case.body + "</root>"), root(document.find_first("root")) {
    // find_all leaves out the element it starts from, so the root has to be added by hand.
    elements.push_back(root);
    // An element has one name, so it is collected once. The list is grouped by name and is not in
    // document order.
    for (std::string_view name : kNames) {
      for (const Element element : root.find_all(name))
        elements.push_back(element);
    }
  }
  // A copy's root and elements would still point into the first object's document. Declaring the
  // copy operations deleted also keeps the compiler from supplying moves.
  Subtree(const Subtree&) = delete;
  Subtree& operator=(const Subtree&) = delete;

  // Members are initialised in the order they are declared, so the document must stay above the
  // root that is looked up in it.
  const Document document;
  const Element root;
  std::vector<Element> elements;
};

// Only A to Z change. Bytes of multi-byte UTF-8 characters pass through untouched, as ASCII
// case-insensitive matching needs.
std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + ('a' - 'A'));
  }
  return text;
}

// Every piece of the root's markup of up to 9 bytes, the same with its last byte changed (mostly
// absent), a few longer ones and the whole markup.
std::set<std::string> needles_from(const std::string& markup) {
  // The long needles aim at the "long attribute" case: 300 v's fill its title exactly, while 270
  // v's and a "<" match only where the last cell's text meets its end tag. The markup with a space
  // added is longer than anything searched, so it can never be found. Being a set, the collection
  // tries a repeated piece once.
  std::set<std::string> needles = {
      "", "\x01", std::string(300, 'v'), std::string(270, 'v') + "<", markup, markup + " "};
  for (std::size_t begin = 0; begin < markup.size(); ++begin) {
    // The second condition stops pieces at the end of the markup. From "ab>" come "a", "ab",
    // "ab>", "b", "b>" and ">".
    for (std::size_t length = 1; length <= 9 && begin + length <= markup.size(); ++length) {
      std::string needle = markup.substr(begin, length);
      needles.insert(needle);
      // The replacement always differs from the byte it replaces: "ab>" becomes "ab<" and "ab"
      // becomes "a>". Such near misses test a search that fails on its last byte.
      needle.back() = needle.back() == '>' ? '<' : '>';
      needles.insert(needle);
    }
  }
  return needles;
}

// markup_contains on each element is the reference. One MarkupSearch is built from the root for
// each needle and letter case, and is then asked about every element of the tree.
TEST(MarkupSearch, AgreesWithEachElementsOwnSearch) {
  for (const TreeCase& tree_case : tree_cases) {
    SCOPED_TRACE(tree_case.name);
    const Subtree subtree(tree_case);
    // Stops the test if an element was not collected, because the comparison below would silently
    // pass over it.
    ASSERT_EQ(subtree.elements.size(), subtree.document.element_count()) << "a name is missing";
    const std::string markup = subtree.root.markup();
    for (const std::string& needle : needles_from(markup)) {
      for (const Case letter_case : {Case::sensitive, Case::ascii_insensitive}) {
        // For the insensitive search only the needle is lowercased. The markup keeps its capitals,
        // so "text" still has to be found in "Text".
        const std::string sought = letter_case == Case::sensitive ? needle : ascii_lower(needle);
        const MarkupSearch search(subtree.root, sought, letter_case);
        for (const Element element : subtree.elements) {
          ASSERT_EQ(search.contains(element), element.markup_contains(sought, letter_case))
              << "needle \"" << sought << "\" in " << element.markup();
        }
      }
    }
  }
}

TEST(MarkupSearch, SearchesAnyElementAsTheRoot) {
  const Document document("<ul><li class=s><b>s</b></li><li><a>t</a></li></ul><li class=s>");
  const std::vector<Element> items = document.find_all("li");
  // The root is the second li, so the search covers just part of the document.
  const MarkupSearch search(items[1], "</a></li>");
  EXPECT_TRUE(search.contains(items[1]));
  // The needle ends with the li's end tag, which lies outside the a's own markup.
  EXPECT_FALSE(search.contains(document.find_first("a")));
  // Elements beside or above the root, in another document, or null are not below it.
  const Document other("<ul><li class=s><b>s</b></li><li><a>t</a></li></ul>");
  // The li from the other document has the same markup as the root, so only its identity can tell
  // it apart.
  for (const Element outside :
       {items[0], items[2], document.find_first("ul"), other.find_all("li")[1], Element()}) {
    EXPECT_THROW((void)search.contains(outside), std::invalid_argument);
  }
  EXPECT_THROW(MarkupSearch(Element(), "x"), std::invalid_argument);
}

// Where nothing of that name lies below an element, both sides must give a null element, so the
// comparison covers misses as well as hits.
TEST(NamedDescendants, AgreesWithFindFirstForEveryElement) {
  for (const TreeCase& tree_case : tree_cases) {
    SCOPED_TRACE(tree_case.name);
    const Subtree subtree(tree_case);
    for (std::string_view name : kNames) {
      const NamedDescendants named(subtree.root, name);
      for (const Element element : subtree.elements) {
        ASSERT_EQ(named.first_below(element), element.find_first(name))
            << name << " below " << element.markup();
      }
    }
    // No case has an element of this name, so the lookup has no match anywhere.
    const NamedDescendants unknown(subtree.root, "unknown");
    EXPECT_FALSE(unknown.first_below(subtree.root));
  }
}

TEST(NamedDescendants, AnswersOnlyForTheRootAndBelow) {
  const Document document("<ul><li><a>1</a></li><li><ul><li><a>2</a></li></ul></ul><a>3</a>");
  const std::vector<Element> items = document.find_all("li");
  // The root is the li that holds the inner list. Its one link is the second in the document, and
  // the inner li must give that same link.
  const NamedDescendants links(items[1], "a");
  EXPECT_EQ(links.first_below(items[1]), document.find_all("a")[1]);
  EXPECT_EQ(links.first_below(items[2]), document.find_all("a")[1]);
  // An element is not below itself, so the link finds nothing.
  EXPECT_FALSE(links.first_below(document.find_all("a")[1]));
  for (const Element outside : {items[0], document.find_first("ul"), Element()})
    EXPECT_THROW((void)links.first_below(outside), std::invalid_argument);
  EXPECT_THROW(NamedDescendants(Element(), "a"), std::invalid_argument);
}

// Asking each of these items on its own would rescan the items inside it: 10^10 steps.
TEST(SubtreeSearches, StayLinearInTheNestingDepth) {
  constexpr std::size_t depth = 200'000;
  std::string body;
  // Each li opens a ul before the next li starts. Without it the new li would close the one
  // before, and the items would be siblings instead of nested. Even levels carry the class.
  for (std::size_t level = 0; level < depth; ++level)
    body += level % 2 == 0 ? "<li class=even><ul>" : "<li><ul>";
  body += "<b>deep</b>";
  // Nothing in the body but the b is closed, so the end of input supplies every other end tag.
  const Document document("<root>" + body);
  const Element root = document.find_first("root");
  // The page has the value without quotes, but written markup always quotes it.
  const MarkupSearch even(root, "class=\"even\"");
  const MarkupSearch deep(root, "<b>deep</b></ul></li></ul></li>");
  const NamedDescendants bold(root, "b");
  const NamedDescendants links(root, "a");
  const std::vector<Element> items = document.find_all("li");
  ASSERT_EQ(items.size(), depth);
  const Element deepest_bold = document.find_first("b");
  for (std::size_t level = 0; level < depth; ++level) {
    // An item matches through its own class or that of an item inside it. The last level, 199,999,
    // is odd and holds no further item, so it alone fails.
    ASSERT_EQ(even.contains(items[level]), level + 1 < depth) << level;
    // The needle needs two li end tags after the b. The deepest item has only its own, so the
    // first match is one level up, at 199,998.
    ASSERT_EQ(deep.contains(items[level]), level + 2 <= depth) << level;
    ASSERT_EQ(bold.first_below(items[level]), deepest_bold);
    ASSERT_FALSE(links.first_below(items[level]));
  }
}

}  // namespace
