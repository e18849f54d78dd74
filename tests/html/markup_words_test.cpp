// Finding words in many elements at once must answer exactly as searching each element's written
// markup, however often the page repeats a piece or nearly repeats it.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "html/document.hpp"
#include "html/markup_words.hpp"

namespace {

using fxcore::html::Case;
using fxcore::html::Document;
using fxcore::html::Element;
using fxcore::html::MarkupWords;

constexpr std::array<std::string_view, 4> kWords = {"actual", "date", "event", "time"};

// Each element's words as the written markup holds them.
std::vector<std::uint32_t> searched(const std::vector<Element>& elements) {
  std::vector<std::uint32_t> found;
  for (const Element& element : elements) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < kWords.size(); ++i) {
      if (element.markup_contains(kWords[i], Case::ascii_insensitive))
        bits |= std::uint32_t{1} << i;
    }
    found.push_back(bits);
  }
  return found;
}

TEST(MarkupWords, ManyCellsAnswerAsTheirWrittenMarkup) {
  // Pieces of one length that agree at both ends and in the middle and differ only between:
  // a lookup by a few bytes alone would give one the other's words.
  const std::string lookalike_a = "calendar__actual__cell__mid_dle__tail_end";
  const std::string lookalike_b = "calendar__xxxxxx__cell__mid_dle__tail_end";
  ASSERT_EQ(lookalike_a.size(), lookalike_b.size());
  std::string page = "<table>";
  for (int row = 0; row < 200; ++row) {
    page += "<tr><td class=\"" + std::string(row % 2 == 0 ? lookalike_a : lookalike_b) +
            "\">x</td><td class=\"calendar__cell calendar__date date\">\n      <span>Jan " +
            std::to_string(row) + "</span></td>";
    // The same text as a class value in one cell and as text in the next, in changing case.
    page += row % 3 == 0 ? "<td><b>Event TIME of day</b></td>" : "<td title=\"event time of day\">";
    page += "<td><td>nested<table><tr><td data-x=\"ACTUAL--value\">1</td></tr></table></td>";
  }
  page += "</table>";
  const Document document(page);
  const std::vector<Element> cells = document.find_all("td");
  ASSERT_GT(cells.size(), 800u);

  const MarkupWords words(kWords);
  std::vector<std::uint32_t> found;
  words.in_each(cells, found);
  EXPECT_EQ(found, searched(cells));
  for (std::size_t k = 0; k < cells.size(); k += 97)
    EXPECT_EQ(words.in(cells[k]), found[k]) << "cell " << k;
}

TEST(MarkupWords, RefusesWordsItCannotFind) {
  for (const std::string_view bad :
       {std::string_view(""), std::string_view("Date"), std::string_view("date-time")}) {
    const std::array<std::string_view, 1> one = {bad};
    EXPECT_THROW(MarkupWords{one}, std::invalid_argument) << bad;
  }
  const std::vector<std::string_view> too_many(33, "a");
  EXPECT_THROW(MarkupWords{too_many}, std::invalid_argument);
}

}  // namespace
