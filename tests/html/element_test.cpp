// The element operations the clients use: search, attributes, classes, both text forms, markup.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "html/document.hpp"

namespace {

using fxcore::html::Case;
using fxcore::html::Document;
using fxcore::html::Element;

// Reduces search results to their id values, so that one comparison checks both which elements
// were found and in what order. An element without an id shows up as "?" instead of being dropped.
std::vector<std::string> ids_of(const std::vector<Element>& elements) {
  std::vector<std::string> ids;
  for (const Element& element : elements)
    ids.emplace_back(element.attribute("id").value_or("?"));
  return ids;
}

TEST(Search, FindsByNameAtAnyDepthInDocumentOrder) {
  const Document document(
      "<body><section id=s1><td id=a><table><td id=b></td></table></td></section>"
      "<section id=s2><table id=t><tr><td id=c></td></tr><TD id=d></table></section>");
  using Ids = std::vector<std::string>;
  EXPECT_EQ(ids_of(document.find_all("td")), (Ids{"a", "b", "c", "d"}));
  EXPECT_EQ(ids_of(document.find_all("section")), (Ids{"s1", "s2"}));
  const Element second = document.find_all("section")[1];
  // A search from an element covers its descendants only, so a and b in the first section are left
  // out.
  EXPECT_EQ(ids_of(second.find_all("td")), (Ids{"c", "d"}));
  EXPECT_EQ(second.find_first("table").attribute("id"), "t");
  // The outer cell a is not a result of its own search; the first td below it is the nested b.
  EXPECT_EQ(document.find_first("td").find_first("td").attribute("id"), "b");
  EXPECT_EQ(document.find_first("body").name(), "body");
  // One body, two sections, two tables, one tr and four td make ten. The tree adds no elements of
  // its own, such as a tbody or a tr around the bare cells.
  EXPECT_EQ(document.element_count(), 10u);
  // Not found: unknown names, the element itself, upper-case queries, text and comment nodes.
  EXPECT_FALSE(document.find_first("div"));
  EXPECT_FALSE(document.find_first("td").find_first("section"));
  // Names are stored in lower case, which is why the cell written as TD was found above, but the
  // query itself is not folded.
  EXPECT_TRUE(document.find_all("TD").empty());
  EXPECT_TRUE(document.find_all("").empty());
  EXPECT_EQ(document.find_first("td"), document.find_all("td").front());
  // A default Element stands for "not found" and tests as false, so a real hit must differ from
  // it.
  EXPECT_NE(document.find_first("td"), Element());
}

TEST(Attributes, AbsentIsDistinctFromEmptyAndTheFirstDuplicateWins) {
  // HREF is folded to href and so becomes a second href on the same element. The first one wins
  // even though it is empty; the later value must not fill it in.
  const Document document("<a href='' data-x=\"1\" HREF=\"/later\" title>x</a><b>");
  const Element a = document.find_first("a");
  EXPECT_EQ(a.attribute("href"), "");
  EXPECT_EQ(a.attribute("data-x"), "1");
  EXPECT_EQ(a.attribute("title"), "");
  EXPECT_EQ(a.attribute("name"), std::nullopt);
  EXPECT_EQ(a.attribute("HREF"), std::nullopt);  // names are asked for in lower case
  EXPECT_EQ(document.find_first("b").attribute("href"), std::nullopt);
}

TEST(Attributes, HasClassMatchesWholeWordsOfTheOwnClassAttribute) {
  const Document document(
      "<tr id=1 class=\"calendar__row fxit-eventrow\"><td class=x></td></tr>"
      "<tr id=2 class=\"fxit-eventrow-new\"></tr><tr id=3><td class=fxit-eventrow></td></tr>"
      "<tr id=4 class=\"\tfxit-eventrow\xE2\x80\x83other\"></tr><tr id=5 class=\"FXIT-EVENTROW\">");
  const auto rows = document.find_all("tr");
  // Fatal, since the checks below index up to rows[4]. The last row has no end tag and still
  // counts.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(rows[0].has_class("fxit-eventrow"));
  EXPECT_TRUE(rows[0].has_class("calendar__row"));
  // A class is compared with one word at a time, so a name with a blank in it cannot match, even
  // where the attribute holds exactly that text.
  EXPECT_FALSE(rows[0].has_class("calendar__row fxit-eventrow"));
  EXPECT_FALSE(rows[0].has_class("x"));  // a descendant's class is not the row's
  EXPECT_FALSE(rows[1].has_class("fxit-eventrow"));
  EXPECT_FALSE(rows[2].has_class("fxit-eventrow"));
  EXPECT_TRUE(rows[3].has_class("fxit-eventrow"));  // split at Unicode white space (em space)
  EXPECT_TRUE(rows[3].has_class("other"));
  EXPECT_FALSE(rows[4].has_class("fxit-eventrow"));  // letter case counts
  EXPECT_FALSE(rows[0].has_class(""));
}

TEST(Search, FirstWithAClassSkipsElementsWithoutIt) {
  const Document document(
      "<div><b class=flag-x>1</b><i class=flag><b>2</b><b class='a flag'>3</b></i>"
      "<b class=flag>4</b></div><b class=flag>outside</b>");
  const Element div = document.find_first("div");
  // The search passes over 1, whose class flag-x is a different word, then the i element, which
  // has the class but the wrong name, then 2, which has no class. It stops at 3, where flag is the
  // second word, and does not get to 4.
  EXPECT_EQ(div.find_first("b", "flag").text(), "3");
  EXPECT_FALSE(div.find_first("b", "none"));
  EXPECT_FALSE(div.find_first("b", ""));
  EXPECT_FALSE(div.find_first("u", "flag"));
}

TEST(Text, StrippedFormTrimsEachPieceAndJoinsThem) {
  const Document document(
      "<td id=date> <span>Mon</span>\n  <span>Jan 6</span> </td>"
      "<td id=nbsp>&nbsp;</td><td id=spaces> \t\n\xE3\x80\x80 </td><td id=empty></td>"
      "<td id=pct>0.3<span>%</span></td>"
      "<td id=comment> a <!-- c --> b </td>"
      "<td id=stray> a </x> b </td>"
      "<td id=script>a<script> x = 1; </script><style> p{} </style></td>"
      "<td id=title><title> t &amp; u </title></td>");
  // Looks a cell up by id, so that the expectations do not depend on the order of the cells. An
  // unknown id gives the empty Element.
  const auto cell = [&](std::string_view id) {
    for (const Element& td : document.find_all("td")) {
      if (td.attribute("id") == id)
        return td;
    }
    return Element();
  };
  // Each text piece is trimmed, pieces with nothing left disappear, and the rest are joined
  // without a separator. The blank inside "Jan 6" stays, but none is put between the two spans.
  EXPECT_EQ(cell("date").text(), "MonJan 6");
  // The reference is decoded to a no-break space first, and that counts as white space for
  // trimming. The ideographic space in the next cell is treated the same way.
  EXPECT_EQ(cell("nbsp").text(), "");
  EXPECT_EQ(cell("spaces").text(), "");
  EXPECT_EQ(cell("empty").text(), "");
  EXPECT_EQ(cell("pct").text(), "0.3%");
  EXPECT_EQ(cell("comment").text(), "ab");         // a comment splits the text into two pieces
  // The text on both sides of the ignored tag forms one piece, so its two inner blanks survive;
  // only the ends are trimmed.
  EXPECT_EQ(cell("stray").text(), "a  b");         // an ignored end tag does not
  EXPECT_EQ(cell("script").text(), "ax = 1;p{}");  // script and style content counts as text
  // References are decoded inside a title, unlike in script and style, where the text is taken as
  // it stands.
  EXPECT_EQ(cell("title").text(), "t & u");
}

TEST(Text, RawFormKeepsAllTextButComments) {
  const Document document(
      "<li><a href=\"/news/1\">\n  Dollar <b>&amp;</b> yen <!-- ad --> rally\n</a></li>"
      "<h1> <!--x--></h1>");
  // The comment leaves nothing behind, but the blanks on either side of it both stay, hence the
  // two blanks before "rally".
  EXPECT_EQ(document.find_first("a").raw_text(), "\n  Dollar & yen  rally\n");
  EXPECT_EQ(document.find_first("h1").raw_text(), " ");
  EXPECT_EQ(document.find_first("b").raw_text(), "&");
}

TEST(Markup, WritesTheElementBack) {
  const Document document(
      "<TD Class=\" calendar__cell   calendar__date \" data-v='a\"b&amp;c' hidden>"
      "<span>Mon</span> &lt;x&gt; &amp; <br><!--note--><script>a<b</script><img src=i.png>"
      "<p/></TD>");
  // The output is normalised rather than copied from the source. Names become lower case, the
  // class words are joined by single blanks and every value is put in double quotes, so the
  // quotation mark in data-v must become &quot;. An attribute without a value is written with an
  // empty one. Script text is not escaped, br and img get no end tag, and the slash in the p tag
  // is ignored, so p gets an end tag of its own.
  EXPECT_EQ(
      document.find_first("td").markup(),
      "<td class=\"calendar__cell calendar__date\" data-v=\"a&quot;b&amp;c\" hidden=\"\">"
      "<span>Mon</span> &lt;x&gt; &amp; <br><!--note--><script>a<b</script><img src=\"i.png\">"
      "<p></p></td>");
  EXPECT_EQ(document.find_first("br").markup(), "<br>");
  EXPECT_EQ(document.find_first("span").markup(), "<span>Mon</span>");

  std::string pieces;
  std::size_t count = 0;
  // The writer passes the markup on in pieces, in order; joined, they must equal what markup()
  // returns.
  document.find_first("td").write_markup([&](std::string_view piece) {
    pieces.append(piece);
    ++count;
  });
  EXPECT_EQ(pieces, document.find_first("td").markup());
  // Shows that the text really comes in many pieces, which is what markup_contains has to match
  // across.
  EXPECT_GT(count, 10u);
}

TEST(Markup, ContainsAgreesWithSearchingTheWrittenMarkup) {
  const Document document(
      "<li class=\"flexposts__item  flexposts__story flexposts__story--tweet\">"
      "<A HREF=\"/n?a=1&amp;b\">Title &amp; more</A><!-- c --><td class=Event>x</td></li>");
  const Element item = document.find_first("li");
  const std::string markup = item.markup();
  // A folded copy of the markup, used both as a source of lower-case needles and as the text that
  // case-insensitive results are compared with.
  std::string lower = markup;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

  // Every piece of the written markup is found, also across the pieces it is written in.
  for (std::size_t begin = 0; begin < markup.size(); ++begin) {
    // Lengths go 1, 8, 15 and so on, which keeps the number of searches down while each start
    // position is still tried.
    for (std::size_t length = 1; begin + length <= markup.size(); length += 7) {
      const std::string needle = markup.substr(begin, length);
      ASSERT_TRUE(item.markup_contains(needle)) << needle;
      // The needle is already in lower case here; the folding under test is that of the element's
      // own markup.
      ASSERT_TRUE(item.markup_contains(lower.substr(begin, length), Case::ascii_insensitive));
    }
  }
  struct Search {
    std::string_view needle;
    Case letter_case;
    bool found;
  };
  // Needles are matched against the written form, not the source. The doubled blank between the
  // class words is gone there, so that needle fails, and "Title & more" fails because the
  // ampersand is written as &amp;. An empty needle is always found.
  for (const Search& s : std::initializer_list<Search>{
           {"flexposts__item flexposts__story flexposts__story--", Case::sensitive, true},
           {"flexposts__item  flexposts__story", Case::sensitive, false},
           {"event", Case::sensitive, false},
           {"event", Case::ascii_insensitive, true},
           {"class=\"event\">x</td>", Case::ascii_insensitive, true},
           {"&amp;b\">title &amp; more</a><!-- c -->", Case::ascii_insensitive, true},
           {"Title & more", Case::sensitive, false},
           {"", Case::sensitive, true},
           {"</li></li>", Case::sensitive, false},
       }) {
    EXPECT_EQ(item.markup_contains(s.needle, s.letter_case), s.found) << s.needle;
    // Checks the expected value itself with a plain string search, so a wrong entry in the table
    // cannot go unnoticed.
    const std::string& haystack = s.letter_case == Case::sensitive ? markup : lower;
    EXPECT_EQ(haystack.find(s.needle) != std::string::npos, s.found) << s.needle;
  }
  // Needles longer than the streaming matcher's table still give the same answer.
  const std::string long_needle = markup.substr(0, 300);
  EXPECT_TRUE(item.markup_contains(long_needle));
  // The markup is shorter than 300 bytes, so substr returned all of it, and one more letter makes
  // the needle longer than the text searched.
  EXPECT_FALSE(item.markup_contains(long_needle + "x"));
}

TEST(Markup, ContainsHandlesSelfOverlappingNeedles) {
  const Document document("<p>aaab aabaab ababac</p>");
  const Element p = document.find_first("p");
  // In "aaab" the needle "aab" fails at the third a after matching "aa". The matcher has to go on
  // from the "aa" ending there; starting over after the mismatch would miss the match.
  for (const std::string_view needle : {"aab", "aabaab", "ababac", "aaab", "baab a"}) {
    EXPECT_TRUE(p.markup_contains(needle)) << needle;
  }
  // Near misses: "aaaa" meets a run of only three, and "aabaaba" matches six letters of "aabaab"
  // before the blank ends it.
  for (const std::string_view needle : {"aaaa", "abababa", "aabaaba", "ba b"}) {
    EXPECT_FALSE(p.markup_contains(needle)) << needle;
  }
}

TEST(Document, MovesKeepTheTree) {
  Document first("<p id=x>text</p>");
  Document second(std::move(first));
  EXPECT_EQ(second.find_first("p").text(), "text");
  Document third("");
  // The target already holds a tree, built from empty input, which the move must replace.
  third = std::move(second);
  EXPECT_EQ(third.find_first("p").attribute("id"), "x");
}

// A document's memory goes on to the next one built on the thread: nothing of the earlier
// document may show through, and a document moved in keeps its own.
TEST(Document, DocumentsOneAfterAnotherShareNothingVisible) {
  const std::string big(200'000, 'x');
  {
    // The inner scope destroys this document before the next is built, so its memory, grown by the
    // long text, is free to be used again.
    const Document first("<custom-name a=1>" + big + "&amp;<b>bold</b><!-- c -->");
    EXPECT_TRUE(first.find_first("custom-name"));
  }
  const Document second(std::string("<p>one</p><p>two</p>"));
  EXPECT_FALSE(second.find_first("custom-name"));
  EXPECT_FALSE(second.find_first("b"));
  // Two p elements and nothing else: a count left over from the first document would show here.
  EXPECT_EQ(second.element_count(), 2u);
  EXPECT_EQ(second.find_all("p")[1].markup(), "<p>two</p>");
  Document third("<i>kept</i>");
  // The temporary is destroyed at the end of this line, before fourth is built. If third had not
  // taken over the memory, building fourth could overwrite "replaced".
  third = Document("<u>replaced</u>");
  const Document fourth("<b>next</b>");
  EXPECT_EQ(third.find_first("u").text(), "replaced");
  EXPECT_EQ(fourth.find_first("b").text(), "next");
  EXPECT_FALSE(fourth.find_first("u"));
}

}  // namespace
