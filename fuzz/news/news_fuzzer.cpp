// Both news page walks over arbitrary pages, and the one-pass item survey checked against the
// item-by-item answer for several needles.
// fuzz/news/news.dict holds the tags that matter here: -dict=fuzz/news/news.dict.

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "html/document.hpp"
#include "kelo/errors.hpp"
#include "news_details.hpp"
#include "news_items.hpp"
#include "news_section.hpp"
#include "news_stories.hpp"

namespace {

using fxcore::html::Element;

constexpr std::string_view needles[] = {
    kelo::news::story_marker,
    kelo::news::article_marker,
    "",
    "li",
    "a b",
    "=\"",
    "&amp;",
    "--",
    "</a>",
    "\"><",
};

void check_survey(const Element root) {
  for (const std::string_view needle : needles) {
    if (kelo::news::find_matching_items(root, needle) !=
        kelo::news::find_matching_items_one_by_one(root, needle)) {
      __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The walks print their warnings; keep the fuzzer's own output readable.
  return std::freopen("/dev/null", "w", stdout) == nullptr ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const fxcore::html::Document page(text);

  try {
    (void)kelo::news::read_stories(page);
  } catch (const kelo::MissingElementError&) {
  }
  try {
    (void)kelo::news::read_news_item(page);
  } catch (const kelo::MissingElementError&) {
  }

  // The first section and the news section: two checks at most, however many sections nest.
  if (const Element first = page.find_first("section"))
    check_survey(first);
  if (const Element news = kelo::news::find_news_section(page, {"", ""}))
    check_survey(news);
  return 0;
}
