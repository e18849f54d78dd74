// Inputs built to break a parser: deep nesting, floods of unmatched or repeated markup, and
// binary noise. Each must finish quickly, without deep recursion, and give a usable tree.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "html/document.hpp"

namespace {

using fxcore::html::Case;
using fxcore::html::Document;

// The exact final size is reserved first, so inputs of several megabytes are built without
// regrowing the string.
std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i)
    out.append(piece);
  return out;
}

// The depth would exhaust the call stack if parsing, searching, writing or destroying recursed
// once per level. The inner block ends the first document's life before the second is built.
TEST(Hostile, MillionDeepNestingBuildsSearchesWritesAndDestroys) {
  constexpr std::size_t kDepth = 1'000'000;
  {
    const Document document(repeat("<div>", kDepth) + "x<b>y</b>" + repeat("</div>", kDepth));
    // The million divs and the single b.
    EXPECT_EQ(document.element_count(), kDepth + 1);
    const auto root = document.find_first("div");
    // A search from an element leaves out the element itself, so the outermost div is not counted.
    EXPECT_EQ(root.find_all("div").size(), kDepth - 1);
    EXPECT_EQ(root.find_first("b").text(), "y");
    EXPECT_EQ(root.text(), "xy");
    EXPECT_EQ(root.raw_text(), "xy");
    const std::string markup = root.markup();
    // Each div writes 5 bytes of start tag and 6 of end tag, which makes 11, and the innermost
    // content "x<b>y</b>" adds 9.
    EXPECT_EQ(markup.size(), kDepth * 11 + 9);
    EXPECT_TRUE(root.markup_contains("</b></div></div>"));
    // A div closing right before another opens would mean siblings, and here every div is nested
    // in the one before.
    EXPECT_FALSE(root.markup_contains("</div><div>"));
  }
  // Never closed: everything closes at the end of input.
  const Document open(repeat("<span>", kDepth));
  EXPECT_EQ(open.find_all("span").size(), kDepth);
  // A start tag of 6 bytes and a supplied end tag of 7 make 13 for each span.
  EXPECT_EQ(open.find_first("span").markup().size(), kDepth * 13);
}

TEST(Hostile, UnmatchedEndTagsCostNoRescanOfTheOpenElements) {
  constexpr std::size_t kCount = 100'000;
  // The end tags for b match nothing and are dropped, so all the a elements are still open when
  // the i arrives. The 99,999 end tags that follow leave just the outermost a open for the u.
  const Document document(repeat("<a>", kCount) + repeat("</b>", kCount) + "<i></i>" +
                          repeat("</a>", kCount - 1) + "<u></u>");
  EXPECT_EQ(document.find_all("a").size(), kCount);
  EXPECT_EQ(document.find_first("i").markup(), "<i></i>");
  // The i sits in the innermost a; only the outermost a is still open around the u.
  const auto all = document.find_all("a");
  // Results come in document order, so back() is the innermost a and front() the outermost.
  EXPECT_TRUE(all.back().find_first("i"));
  EXPECT_TRUE(all.front().find_first("u"));
  EXPECT_FALSE(all[1].find_first("u"));
}

TEST(Hostile, FloodsOfAttributesReferencesAndMarkupStayLinear) {
  // A tag with 200,000 attributes, half of them duplicates.
  std::string many = "<p";
  for (int i = 0; i < 100'000; ++i)
    many += " a" + std::to_string(i) + "=" + std::to_string(i);
  // Names are lowercased, so A0 repeats a0. The first value has to win, which is why the checks
  // below expect numbers and not "x".
  for (int i = 0; i < 100'000; ++i)
    many += " A" + std::to_string(i) + "=x";
  many += ">";
  const Document attributes(many);
  EXPECT_EQ(attributes.find_first("p").attribute("a99999"), "99999");
  EXPECT_EQ(attributes.find_first("p").attribute("a0"), "0");

  const std::string floods[] = {
      repeat("&", 1'000'000),
      "&#" + repeat("9", 1'000'000) + ";",
      "&" + repeat("a", 1'000'000),
      repeat("<", 1'000'000),
      repeat("</", 1'000'000),
      repeat("<!", 500'000),
      "<!--" + repeat("-", 1'000'000),
      "<!--" + repeat("--!", 500'000),
      "<script>" + repeat("<!--<script>", 200'000),
      "<script>" + repeat("</scrip", 200'000),
      "<title>" + repeat("</titl&amp", 200'000),
      "<a b='" + repeat("<a b='", 200'000),
      repeat("<a\"", 500'000),
  };
  // None of these inputs completes a start tag other than the one script or title at its front, so
  // a tree with more than one element means text was taken for markup.
  for (const std::string& flood : floods) {
    const Document document(flood);
    EXPECT_LE(document.element_count(), 1u) << flood.substr(0, 20);
  }
}

TEST(Hostile, RandomBytesAlwaysGiveAUsableTree) {
  // The fixed seed gives the same inputs on each run, so a failing round can be repeated.
  std::mt19937 random(20240106);
  const std::string_view alphabet = "<>/!-=\"' &#;ab\xC3\xA9\x80\xFF\0scriptle";
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 0 to 399, so empty input can occur too.
    std::string input(static_cast<std::size_t>(random() % 400), ' ');
    for (char& c : input)
      c = alphabet[random() % alphabet.size()];
    const Document document(input);
    for (const auto& element : document.find_all("a")) {
      const std::string markup = element.markup();
      EXPECT_TRUE(element.markup_contains(markup));
      // text() strips white space that raw_text() keeps, so it can never be the longer one.
      EXPECT_LE(element.text().size(), element.raw_text().size());
    }
  }
}

}  // namespace
