// The scan for the first of two bytes that text and attribute values are read with, in both its
// forms, and the tree's reading of values and texts wherever a reference falls in the scan's
// sixteen-byte steps.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "html/byte_scan.hpp"
#include "html/document.hpp"

namespace {

using fxcore::html::Document;

std::size_t expected_position(const std::string& text, char a, char b, std::size_t from,
                              std::size_t limit) {
  for (std::size_t p = from; p < limit; ++p) {
    if (text[p] == a || text[p] == b)
      return p;
  }
  return limit;
}

TEST(ByteScan, BothFormsFindTheFirstOfTwoBytesWherever) {
  std::vector<std::string> texts;
  for (std::size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 47, 70}) {
    const std::string plain(length, 'x');
    texts.push_back(plain);
    for (std::size_t at = 0; at < length; ++at) {
      std::string one = plain;
      one[at] = '&';
      texts.push_back(one);
      one[length - 1 - at] = '"';  // the other byte, before or after the first
      texts.push_back(one);
      std::string high = plain;
      high[at] = '\xA6';  // bytes with the high bit set are no match
      texts.push_back(high);
    }
  }
  for (const std::string& text : texts) {
    for (std::size_t from = 0; from <= text.size(); from += 5) {
      for (const std::size_t limit : {text.size(), text.size() / 2}) {
        const std::size_t expected =
            from < limit ? expected_position(text, '"', '&', from, limit) : limit;
        EXPECT_EQ(fxcore::html::find_either_portable(text, '"', '&', from, limit), expected)
            << text << " from " << from;
#ifdef FXDESK_HTML_SSE2_SCAN
        EXPECT_EQ(fxcore::html::find_either_sse2(text, '"', '&', from, limit), expected)
            << text << " from " << from;
#endif
      }
    }
  }
}

TEST(ByteScan, ValuesAndTextsDecodeWhereverTheReferenceFalls) {
  for (std::size_t before = 0; before < 40; ++before) {
    const std::string lead(before, 'v');
    std::string page = "<p a=\"";
    page.append(lead).append("&amp;z\" b='").append(lead).append("' c=\"").append(lead);
    page.append("&q\">").append(lead).append("&lt;").append(lead).append("</p>");
    std::string with_amp = lead;
    with_amp.append("&z");
    std::string with_unknown = lead;
    with_unknown.append("&q");
    std::string text = lead;
    text.append("<").append(lead);
    const Document document(page);
    const auto p = document.find_first("p");
    ASSERT_TRUE(p) << before;
    EXPECT_EQ(p.attribute("a"), with_amp) << before;
    EXPECT_EQ(p.attribute("b"), lead) << before;
    EXPECT_EQ(p.attribute("c"), with_unknown) << before;
    EXPECT_EQ(p.raw_text(), text) << before;
  }
}

// The UTF-8 check steps over plain ASCII in wide strides: a flaw is repaired wherever it falls.
TEST(ByteScan, FlawsAreRepairedWhereverTheyFall) {
  for (std::size_t at = 0; at < 70; ++at) {
    for (const std::string& flaw :
         {std::string(1, '\0'), std::string("\xC3("), std::string("\xFF")}) {
      std::string text(70, 'a');
      text.replace(at, 1, flaw);
      std::string expected(70, 'a');
      expected.replace(at, 1, flaw[0] == '\xC3' ? "\xEF\xBF\xBD(" : "\xEF\xBF\xBD");
      std::string page = "<p>";
      page.append(text).append("</p>");
      EXPECT_EQ(Document(page).find_first("p").raw_text(), expected) << at;
    }
  }
}

// Plain ASCII whose strides end exactly at the end of the input: the check stops there and reads
// no byte past it (the input here is a buffer of its own size, so a sanitizer sees any over-read).
TEST(ByteScan, PlainInputEndingOnAStrideIsReadToItsEndAndNoFurther) {
  for (std::size_t length = 7; length <= 100; ++length) {
    std::string page = "<p>";
    page.append(length - 7, 'a').append("</p>");
    const auto exact = std::make_unique<char[]>(page.size());
    std::memcpy(exact.get(), page.data(), page.size());
    const Document document(std::string_view(exact.get(), page.size()));
    EXPECT_EQ(document.find_first("p").raw_text(), std::string(length - 7, 'a')) << length;
  }
}

// Tag and attribute names met again are known by their bytes: every length around the sixteen
// bytes read at once, in either letter case, close to the end of the input or not.
TEST(ByteScan, NamesMetAgainAreTheSameNames) {
  for (std::size_t length = 1; length <= 20; ++length) {
    std::string name;
    for (std::size_t i = 0; i < length; ++i)
      name.push_back(static_cast<char>('a' + (i * 7) % 26));
    std::string upper = name;
    for (char& c : upper)
      c = static_cast<char>(c - 'a' + 'A');
    std::string last_differs = name;  // the same length, only the last byte differs
    last_differs.back() = '_';
    std::string page = "<div><";
    page.append(name).append(" ").append(name).append("=1 ").append(upper).append("=2 ");
    page.append(last_differs).append("=5></");
    page.append(upper).append("><").append(upper).append(" x").append(upper).append("=3 x");
    page.append(name).append("=4>");
    const Document document(page);
    const auto found = document.find_all(name);
    ASSERT_EQ(found.size(), 2u) << name;
    EXPECT_EQ(found[0].attribute(name), "1") << name;  // the first of duplicates wins
    EXPECT_EQ(found[0].attribute(last_differs), "5") << name;
    EXPECT_EQ(found[1].attribute("x" + name), "3") << name;
    EXPECT_FALSE(found[0].find_first(name)) << name;  // the upper-case end tag closed the first
  }
}

}  // namespace
