// A document's storage is sized from a sample of its markup: pages the sample misjudges, and
// pages of other sizes parsed one after another on a thread, must read exactly as they would on
// their own.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <thread>

#include "html/document.hpp"

namespace {

using fxcore::html::Document;

// `count` elements <b n=i k=v>i</b>, each with two attributes.
std::string dense_markup(std::size_t count) {
  std::string markup;
  for (std::size_t i = 0; i < count; ++i)
    markup += "<b n=" + std::to_string(i) + " k=v>" + std::to_string(i) + "</b>";
  return markup;
}

// What a page reads as: its elements, its last b's attribute and text, and its markup's size.
std::string summary_of(const Document& document) {
  const auto bold = document.find_all("b");
  std::string summary = std::to_string(document.element_count());
  if (!bold.empty()) {
    summary += " n=" + std::string(bold.back().attribute("n").value_or("?"));
    summary += " text=" + bold.back().text();
  }
  if (const auto breaks = document.find_all("br"); !breaks.empty())
    summary += " c=" + std::string(breaks.back().attribute("c") ? "yes" : "no");
  if (const auto root = document.find_first("div"))
    summary += " markup=" + std::to_string(root.markup().size());
  return summary;
}

// The same page read on a thread of its own, with no storage handed on from earlier documents.
std::string summary_on_a_fresh_thread(const std::string& page) {
  std::string summary;
  std::thread([&] { summary = summary_of(Document(std::string_view(page))); }).join();
  return summary;
}

TEST(Storage, PagesDenserThanTheirSampleReadWhole) {
  const std::string filler(3'000'000, 'x');
  std::string breaks;  // two nodes and three attributes for each "<" and no "="
  for (int i = 0; i < 40'000; ++i)
    breaks += "<br a b c>x";
  struct Case {
    const char* what;
    std::string page;
    std::string expected;
  };
  const Case cases[] = {
      // The sampled windows see only text; the tags lie between them.
      {"burst between samples",
       "<div>" + filler.substr(0, 9000) + dense_markup(6000) + filler + "</div>",
       "6001 n=5999 text=5999"},
      // Markup throughout, denser than any page the estimate is made for.
      {"dense throughout", "<div>" + breaks + "</div>", "40001 c=yes"},
      {"empty", "", "0"},
  };
  for (const Case& c : cases) {
    const Document copied{std::string_view(c.page)};
    EXPECT_EQ(summary_of(copied).substr(0, c.expected.size()), c.expected) << c.what;
    const Document moved{std::string(c.page)};
    EXPECT_EQ(summary_of(moved), summary_of(copied)) << c.what;
  }
}

TEST(Storage, PagesOfOtherSizesInARowReadAsOnTheirOwn) {
  const std::string large = "<div>" + dense_markup(20'000) + "</div>";
  const std::string small = "<div><b n=1>one</b>\xC3(</div>";  // with a byte to repair
  const std::string medium = "<div>" + std::string(300'000, ' ') + dense_markup(3000) + "</div>";
  for (const std::string* page : {&large, &small, &medium, &large, &small}) {
    const std::string expected = summary_on_a_fresh_thread(*page);
    EXPECT_EQ(summary_of(Document(std::string_view(*page))), expected);
    EXPECT_EQ(summary_of(Document(std::string(*page))), expected);
  }
}

}  // namespace
