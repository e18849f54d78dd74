// Tokenizer and tree-building cases: each input is parsed inside an unclosed <root> element and
// the tree is shown as that element's markup.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "html/document.hpp"

namespace {

using fxcore::html::Document;

// Both are views. Most come from literals, while inputs holding a NUL byte give their length
// explicitly, because a view made from a plain literal would end at the NUL.
struct TreeCase {
  std::string_view input;
  std::string_view expected;
};

// Leaving root open lets the end of input close it, so inputs that are cut off in the middle of a
// tag or comment can be shown in the same way.
std::string tree_of(std::string_view input) {
  const Document document("<root>" + std::string(input));
  std::string markup = document.find_first("root").markup();
  // The start tag takes 6 bytes and the end tag 7. For the content "text" the markup is 17 bytes,
  // and the 4 bytes from offset 6 remain.
  return markup.substr(6, markup.size() - 6 - 7);  // without <root> and </root>
}

// Each input is parsed as a document of its own, and a failed expectation does not stop the cases
// after it. The trace names the input that failed.
void expect_trees(std::initializer_list<TreeCase> cases) {
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "input: " << c.input);
    EXPECT_EQ(tree_of(c.input), c.expected);
  }
}

// An end tag closes the nearest open element of its name and everything opened inside it, so
// closing the a also closes the b. An end tag with no match is dropped. A td directly in a table
// stays there without a row being added.
TEST(TreeBuilding, KeepsElementsAsTheyStand) {
  expect_trees({
      {"<table><td>x</td></table>", "<table><td>x</td></table>"},
      {"<a><b><c>x</a>y", "<a><b><c>x</c></b></a>y"},
      {"<a>x</b>y</a>z", "<a>xy</a>z"},
      {"<a><b>x</a></b>y", "<a><b>x</b></a>y"},
      {"<div><div>in</div>out</div>", "<div><div>in</div>out</div>"},
      {"</p>text", "text"},
      {"<br></br>x", "<br>x"},
  });
}

// Implied end tags: a start tag closes what the standard's tree construction closes, and an end
// tag closes only an element open in its scope. Nothing is added: no tbody, no tr for a stray td.
TEST(TreeBuilding, ImpliedEndTagsCloseWhatHtmlCloses) {
  // As a trace, take the outer cell with "a" that opens a second table, then has end tags for tr
  // and td. The inner table has no open row or cell, and its scope hides the outer ones, so both
  // tags are dropped. The "b" becomes text of the inner table, the table end tag closes that table
  // only, and the outer elements close at the end of input. An extra p end tag adds no empty
  // paragraph, where the HTML standard would create one.
  expect_trees({
      // Rows and cells.
      {"<table><tr><td>a<td>b<tr><td>c</table>",
       "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>"},
      {"<tr><td>a<td>b</tr>c", "<tr><td>a</td><td>b</td></tr>c"},
      {"<table><tr><th>h<td>x<th>y</table>",
       "<table><tr><th>h</th><td>x</td><th>y</th></tr></table>"},
      {"<table><td>a<tr><td>b</table>", "<table><td>a</td><tr><td>b</td></tr></table>"},
      {"<table><tr><td><div><span>a<td>b",
       "<table><tr><td><div><span>a</span></div></td><td>b</td></tr></table>"},
      {"<table><thead><tr><th>h<tbody><tr><td>a<tfoot><tr><td>f</table>",
       "<table><thead><tr><th>h</th></tr></thead><tbody><tr><td>a</td></tr></tbody>"
       "<tfoot><tr><td>f</td></tr></tfoot></table>"},
      // A table opens a new scope: its rows and cells close nothing outside it.
      {"<table><tr><td>a<table><tr><td>b<tr><td>c</table>d<td>e</table>",
       "<table><tr><td>a<table><tr><td>b</td></tr><tr><td>c</td></tr></table>d</td>"
       "<td>e</td></tr></table>"},
      {"<table><tr><td><table><tr><td>in</td></tr></table></td></tr></table>",
       "<table><tr><td><table><tr><td>in</td></tr></table></td></tr></table>"},
      // Directly in a table (not in a cell), a table start tag ends the open table.
      {"<table><tr><table>x", "<table><tr></tr></table><table>x</table>"},
      // End tags of table parts close only inside their own table.
      {"<table><tr><td><table><tr><td>a</tr>b</td></table>c</td></tr></table>",
       "<table><tr><td><table><tr><td>a</td></tr>b</table>c</td></tr></table>"},
      {"<table><tr><td>a<table></tr></td>b</table>",
       "<table><tr><td>a<table>b</table></td></tr></table>"},
      {"<table><tr><td><b>a</table>c", "<table><tr><td><b>a</b></td></tr></table>c"},
      // Other end tags do not reach across a table or a cell.
      {"<div><table><tr><td>a</div>b<td>c</table>",
       "<div><table><tr><td>ab</td><td>c</td></tr></table></div>"},
      // List items, definitions, options, headings.
      {"<ul><li>a<li>b</ul>", "<ul><li>a</li><li>b</li></ul>"},
      {"<ul><li><span><a>a<li>b", "<ul><li><span><a>a</a></span></li><li>b</li></ul>"},
      {"<ul><li><div>a<li>b", "<ul><li><div>a</div></li><li>b</li></ul>"},
      {"<ul><li>a<ul><li>b</ul>c<li>d", "<ul><li>a<ul><li>b</li></ul>c</li><li>d</li></ul>"},
      {"<li>a<table><tr><td><li>b", "<li>a<table><tr><td><li>b</li></td></tr></table></li>"},
      {"<dl><dt>a<dd>b<dt>c</dl>", "<dl><dt>a</dt><dd>b</dd><dt>c</dt></dl>"},
      {"<select><option>a<option>b<optgroup><option>c</select>",
       "<select><option>a</option><option>b</option><optgroup><option>c</option></optgroup>"
       "</select>"},
      {"<h1>a<h2>b", "<h1>a</h1><h2>b</h2>"},
      // Paragraphs end at blocks in button scope, never across a cell or a button.
      {"<p>one<p>two", "<p>one</p><p>two</p>"},
      {"<p>a<div>b</div>", "<p>a</p><div>b</div>"},
      {"<p>a<ul><li>b", "<p>a</p><ul><li>b</li></ul>"},
      {"<p>a<span>b<li>c", "<p>a<span>b</span></p><li>c</li>"},
      {"<p>a<table><tr><td><p>b<p>c</table>",
       "<p>a<table><tr><td><p>b</p><p>c</p></td></tr></table></p>"},
      {"<p><button><p>x", "<p><button><p>x</p></button></p>"},
      {"<p>a</p></p>b", "<p>a</p>b"},
  });
}

// A trailing slash closes any element, not just the void ones, but non-void elements are still
// written with an end tag. For script it also means that what follows is parsed as markup and not
// as raw text. In an unquoted value the slash belongs to the value, so the span with class "a/"
// stays open and takes the x. The hr ends the open paragraph, which leaves the later p end tag
// without a match.
TEST(TreeBuilding, VoidAndSelfClosingElementsHoldNoChildren) {
  expect_trees({
      {"<p>a<br>b<img src=x>c<hr/>d</p>", "<p>a<br>b<img src=\"x\">c</p><hr>d"},
      {"<area><base><col><embed><input><link><meta><param><source><track><wbr>x",
       "<area><base><col><embed><input><link><meta><param><source><track><wbr>x"},
      {"<div/>x", "<div></div>x"},
      {"<span class=a/>x", "<span class=\"a/\">x</span>"},
      {"<span class=a />x", "<span class=\"a\"></span>x"},
      {"<script/><b>x</b>", "<script></script><b>x</b>"},
      {"<br>x</br>y", "<br>xy"},
  });
}

// Names are lowercased, the first of several equal attributes wins, and values are written in
// double quotes, with an absent value written as empty. Only the class value has its white space
// collapsed and trimmed, with a no-break space counting as white space, while f keeps both its
// spaces. Within values the ampersand and the double quote are escaped, but angle brackets are
// not. The literal with the no-break space is split in two because the "b" after it would
// otherwise be read as another hex digit.
TEST(Tokenizer, NamesAndAttributes) {
  expect_trees({
      {"<DIV Class=A>x</dIv>", "<div class=\"A\">x</div>"},
      {"<a b=\"1\" c='2' d=3 e f = \" 4 \">", "<a b=\"1\" c=\"2\" d=\"3\" e=\"\" f=\" 4 \"></a>"},
      {"<a x=1 X=2 x=3 y>", "<a x=\"1\" y=\"\"></a>"},
      {"<a b=>", "<a b=\"\"></a>"},
      {"<a =b>", "<a =b=\"\"></a>"},
      {"<a b='x'c=\"y\">", "<a b=\"x\" c=\"y\"></a>"},
      {"<a b=x\"y<z>", "<a b=\"x&quot;y<z\"></a>"},
      {"<a\tb\n=\rc\f>", "<a b=\"c\"></a>"},
      {"<a / b>", "<a b=\"\"></a>"},
      {"<a t='\"&amp;<>'>", "<a t=\"&quot;&amp;<>\"></a>"},
      {"<td class=\"  calendar__cell\n\tcalendar__date \">",
       "<td class=\"calendar__cell calendar__date\"></td>"},
      {"<td class=\"a\xC2\xA0"
       "b\">",
       "<td class=\"a b\"></td>"},
      {"<td class=\"  \">", "<td class=\"\"></td>"},
      {"<x-y:z.1 a>", "<x-y:z.1 a=\"\"></x-y:z.1>"},
      {"<a b<c>", "<a b<c=\"\"></a>"},
  });
}

// Bogus declarations, processing instructions, CDATA sections and end tags that start with a space
// are all kept as comments, while an end tag with no name disappears. A "<" opens a tag only when
// a suitable character follows, so before a space or a digit it is text and is written escaped. An
// ampersand that starts no known reference is likewise kept as text.
TEST(Tokenizer, CommentsDeclarationsAndStrayMarkup) {
  expect_trees({
      {"a<!--x-->b", "a<!--x-->b"},
      {"<!---->", "<!---->"},
      {"<!-->x", "<!---->x"},
      {"<!--->x", "<!---->x"},
      {"<!--a--!>b", "<!--a-->b"},
      {"<!--a--->b", "<!--a--->b"},
      {"<!-- <!-- nested -- > -->x", "<!-- <!-- nested -- > -->x"},
      {"<?php echo 1 ?>x", "<!--?php echo 1 ?-->x"},
      {"<![CDATA[a<b]]>x", "<!--[CDATA[a<b]]-->x"},
      {"</ x>y", "<!-- x-->y"},
      {"a</>b", "ab"},
      {"<!x>y", "<!--x-->y"},
      {"<!DOCTYPE html>x", "<!DOCTYPE html>x"},
      {"a < b <3 <>", "a &lt; b &lt;3 &lt;&gt;"},
      {"a & b &; &# &#x; &unknown;", "a &amp; b &amp;; &amp;# &amp;#x; &amp;unknown;"},
  });
}

// Script and style contents are neither decoded nor escaped, whereas title and textarea decode
// references and are written escaped. Raw text ends only at an end tag with the full name, so
// "scripts" does not end a script. After a comment opener inside a script, a nested script start
// tag makes the next script end tag close just the nested part. Without that nested start tag, the
// first end tag ends the element even though the comment is still open.
TEST(Tokenizer, RawTextAndEscapableRawText) {
  expect_trees({
      {"<script>if (a<b && c>d) s=\"</div>\";</script>x",
       "<script>if (a<b && c>d) s=\"</div>\";</script>x"},
      {"<SCRIPT>a</Script >b", "<script>a</script>b"},
      {"<script>a</scripts></script>", "<script>a</scripts></script>"},
      {"<script><!--<script>x</script>--></script>y",
       "<script><!--<script>x</script>--></script>y"},
      {"<script><!--x</script>y", "<script><!--x</script>y"},
      {"<script><!--<script>a</script>b</script>c", "<script><!--<script>a</script>b</script>c"},
      {"<script><!-- --><b>x</b></script>", "<script><!-- --><b>x</b></script>"},
      {"<script>&amp;", "<script>&amp;</script>"},
      {"<style>p > a { }</style>", "<style>p > a { }</style>"},
      {"<title>a<b>&amp;&lt;</title>", "<title>a&lt;b&gt;&amp;&lt;</title>"},
      {"<textarea><p>x</textarea>y", "<textarea>&lt;p&gt;x</textarea>y"},
      {"<title>x</title", "<title>x&lt;/title</title>"},
  });
}

// Zero, surrogates and numbers beyond U+10FFFF, including ones too long for an integer, become
// U+FFFD. Numbers 0x80 to 0x9F are read as Windows-1252 where it defines them, so 0x80 is the euro
// sign and 0x81 stays as it is. Without a semicolon the longest known name wins, so "notit;" gives
// the not sign and then "it;". In an attribute such a name stays text if "=" or a letter or digit
// follows, which keeps query strings like "copy=2" whole.
TEST(Tokenizer, CharacterReferences) {
  expect_trees({
      {"&#65;&#x42;&#X43;&#0068", "ABCD"},
      {"&#0;|&#xD800;|&#x110000;|&#99999999999999999999;", "\uFFFD|\uFFFD|\uFFFD|\uFFFD"},
      {"&#x80;&#x9F;&#x81;", "\u20AC\u0178\xC2\x81"},
      {"&amp;&lt;&gt;&quot;&nbsp;", "&amp;&lt;&gt;\"\u00A0"},
      {"&NotEqualTilde;&CounterClockwiseContourIntegral;", "\u2242\u0338\u2233"},
      {"&notin; &notit; &not", "\u2209 \u00ACit; \u00AC"},
      {"&ampx &amp;x &copy2", "&amp;x &amp;x \u00A92"},
      {"&AMP &Amp;", "&amp; &amp;Amp;"},
      {"<a href=\"?a=1&copy=2&copyx&copy;&copy &amp=&#38;\">",
       "<a href=\"?a=1&amp;copy=2&amp;copyx\u00A9\u00A9 &amp;amp=&amp;\"></a>"},
      {"<a b=&lt>", "<a b=\"<\"></a>"},
  });
}

// The lengths 3 and 8 are passed because the literals contain NUL bytes. A sequence cut short
// gives one replacement for the part that was valid so far, so E2 82 before "x" gives one. A byte
// that can't continue the sequence is replaced separately: 80 may not follow F0, so F0 80 80 gives
// three. Surrogates and code points above U+10FFFF are split up in the same way, and a valid byte
// after the damage, such as the "(", is kept.
TEST(Tokenizer, RepairsNulAndInvalidUtf8) {
  expect_trees({
      {std::string_view("a\0b", 3), "a\uFFFDb"},
      {std::string_view("<a\0 b=\0>", 8), "<a\uFFFD b=\"\uFFFD\"></a\uFFFD>"},
      {"\xC3(", "\uFFFD("},
      {"\xE2\x82x", "\uFFFDx"},
      {"\xF0\x80\x80", "\uFFFD\uFFFD\uFFFD"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"\xFF\xC0\xAF", "\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xF0\x9F\x98\x80 ok \xE2\x82\xAC", "\xF0\x9F\x98\x80 ok \xE2\x82\xAC"},
      {"<a title=\"\xE2\x82\">", "<a title=\"\uFFFD\"></a>"},
  });
}

// A start tag without its closing bracket is dropped whole, with any attributes already read.
// Comments and doctypes are closed and kept instead, without the dashes of an unfinished comment
// end. A cut end tag is dropped too, and its element closes at the end of input. Inside a script
// the same characters remain as raw text, since they never became an end tag.
TEST(Tokenizer, TruncatedInputDropsTheCutTag) {
  expect_trees({
      {"a<div class=\"x", "a"},
      {"a<div", "a"},
      {"a<div b", "a"},
      {"a<div b=", "a"},
      {"a<div b=c", "a"},
      {"a<div b='c'", "a"},
      {"a<div/", "a"},
      {"a<", "a&lt;"},
      {"a</", "a&lt;/"},
      {"<b>a</b", "<b>a</b>"},
      {"<!-- abc", "<!-- abc-->"},
      {"<!--abc--", "<!--abc-->"},
      {"<!--abc-", "<!--abc-->"},
      {"<!--abc--!", "<!--abc-->"},
      {"<!--", "<!---->"},
      {"<!", "<!---->"},
      {"<!DOCTYPE", "<!DOCTYPE>"},
      {"<?x", "<!--?x-->"},
      {"<script>a</script", "<script>a</script</script>"},
      {"<style>a", "<style>a</style>"},
  });
}

// These inputs are parsed without the root wrapper, so the count has to be exactly zero. Text,
// comments and unmatched end tags do not count as elements, and searching such a document gives a
// null element or an empty list.
TEST(Document, EmptyAndTextOnlyInputsGiveNoElements) {
  for (const std::string_view input : {"", "plain text", "<", "<!-- c -->", "</a></b>"}) {
    const Document document(input);
    EXPECT_EQ(document.element_count(), 0u) << input;
    EXPECT_FALSE(document.find_first("a")) << input;
    EXPECT_TRUE(document.find_all("a").empty()) << input;
  }
}

}  // namespace
