// Rows and cells of nested tables, and the shared texts of their cells.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/document.hpp"
#include "html/element_texts.hpp"
#include "html/table_rows.hpp"

namespace {

using fxcore::html::Document;
using fxcore::html::ElementTexts;
using fxcore::html::TableRows;

// Tables nested `depth` deep: level k is a row of cells "ak" and "bk", the next level in "bk".
std::string nested_tables(int depth) {
  std::string page;
  // The b cell is left open here so that the next table lands inside it, and the second loop
  // closes cell, row and table once per level. Depth 2 therefore reads a1, then b1 holding a table
  // with a2 and b2.
  for (int level = 1; level <= depth; ++level)
    page += "<table><tr><td>a" + std::to_string(level) + "</td><td>b" + std::to_string(level);
  for (int level = 1; level <= depth; ++level)
    page += "</td></tr></table>";
  return page;
}

// Gives the texts in the order cells_of lists the cells. The strings are copies, so they can be
// compared directly with the expected lists.
std::vector<std::string> cell_texts(const TableRows& rows, const ElementTexts& texts,
                                    std::size_t row) {
  std::vector<std::string> found;
  for (const auto& cell : rows.cells_of(row))
    found.emplace_back(texts.of(cell));
  return found;
}

// Expected reading of one page from nested_tables. Up to depth 16 there are as many rows as
// levels, and at depth 17 there are still 16. The first row's list is long because it includes the
// cells of the rows nested in it.
struct NestingCase {
  int depth;
  std::size_t rows;
  std::vector<std::string> first_row;  // texts of the cells of the outermost row
  std::vector<std::string> last_row;   // and of the innermost row read
};

// Needs no set-up of its own and exists to hand a NestingCase to the test.
class NestedTables : public testing::TestWithParam<NestingCase> {};

// The rows are read first, then one ElementTexts is built over all their cells. The expected
// lists, the cell counts and each cell's own text() are then checked against it.
TEST_P(NestedTables, AreReadDownToTheBoundAndAsTextBelowIt) {
  const NestingCase& expected = GetParam();
  const Document document(nested_tables(expected.depth));
  const TableRows rows(document);
  const ElementTexts texts(rows.cells());
  // An assertion, so that the test stops before indexing the first and last rows if the row count
  // is wrong.
  ASSERT_EQ(rows.size(), expected.rows);
  EXPECT_EQ(cell_texts(rows, texts, 0), expected.first_row);
  // Rows are numbered from the outermost inwards, so the last index is the deepest row that was
  // read.
  EXPECT_EQ(cell_texts(rows, texts, rows.size() - 1), expected.last_row);
  // Every row holds its own cells and those of the rows nested in it.
  for (std::size_t row = 0; row < rows.size(); ++row)
    EXPECT_EQ(rows.cells_of(row).size(), 2 * (rows.size() - row)) << "row " << row;
  // The shared texts must equal what each cell gives alone, including cells whose text contains
  // that of other cells.
  for (const auto& cell : rows.cells())
    EXPECT_EQ(texts.of(cell), cell.text());
}

// Depths 16 and 17 stand on either side of the bound. At 17 the row count stays at 16, and the
// last b cell reads "b16a17b17", its own text followed by that of both cells of the table that was
// not read as a row.
INSTANTIATE_TEST_SUITE_P(
    Depths, NestedTables,
    testing::Values(
        NestingCase{1, 1, {"a1", "b1"}, {"a1", "b1"}},
        NestingCase{4,
                    4,
                    {"a1", "b1a2b2a3b3a4b4", "a2", "b2a3b3a4b4", "a3", "b3a4b4", "a4", "b4"},
                    {"a4", "b4"}},
        NestingCase{5,
                    5,
                    {"a1", "b1a2b2a3b3a4b4a5b5", "a2", "b2a3b3a4b4a5b5", "a3", "b3a4b4a5b5", "a4",
                     "b4a5b5", "a5", "b5"},
                    {"a5", "b5"}},
        NestingCase{
            16,
            16,
            {"a1",  "b1a2b2a3b3a4b4a5b5a6b6a7b7a8b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16",
             "a2",  "b2a3b3a4b4a5b5a6b6a7b7a8b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16",
             "a3",  "b3a4b4a5b5a6b6a7b7a8b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16",
             "a4",  "b4a5b5a6b6a7b7a8b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16",
             "a5",  "b5a6b6a7b7a8b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16",
             "a6",  "b6a7b7a8b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16",
             "a7",  "b7a8b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16",
             "a8",  "b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16",
             "a9",  "b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16",
             "a10", "b10a11b11a12b12a13b13a14b14a15b15a16b16",
             "a11", "b11a12b12a13b13a14b14a15b15a16b16",
             "a12", "b12a13b13a14b14a15b15a16b16",
             "a13", "b13a14b14a15b15a16b16",
             "a14", "b14a15b15a16b16",
             "a15", "b15a16b16",
             "a16", "b16"},
            {"a16", "b16"}},
        // The seventeenth table is no row: its cells are text of the cell that holds it.
        NestingCase{
            17,
            16,
            {"a1",
             "b1a2b2a3b3a4b4a5b5a6b6a7b7a8b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16a17b17",
             "a2",
             "b2a3b3a4b4a5b5a6b6a7b7a8b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16a17b17",
             "a3",
             "b3a4b4a5b5a6b6a7b7a8b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16a17b17",
             "a4",
             "b4a5b5a6b6a7b7a8b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16a17b17",
             "a5",
             "b5a6b6a7b7a8b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16a17b17",
             "a6",
             "b6a7b7a8b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16a17b17",
             "a7",
             "b7a8b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16a17b17",
             "a8",
             "b8a9b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16a17b17",
             "a9",
             "b9a10b10a11b11a12b12a13b13a14b14a15b15a16b16a17b17",
             "a10",
             "b10a11b11a12b12a13b13a14b14a15b15a16b16a17b17",
             "a11",
             "b11a12b12a13b13a14b14a15b15a16b16a17b17",
             "a12",
             "b12a13b13a14b14a15b15a16b16a17b17",
             "a13",
             "b13a14b14a15b15a16b16a17b17",
             "a14",
             "b14a15b15a16b16a17b17",
             "a15",
             "b15a16b16a17b17",
             "a16",
             "b16a17b17"},
            {"a16", "b16a17b17"}}));

// Each piece of text is stripped and the pieces are joined with nothing between them, so "two "
// and " three " read as "twothree".
TEST(ElementTexts, AreTheElementsStrippedTextsBelowAnyRoot) {
  const Document document(
      "<div> one <p>two <b> three </b></p><!-- x --><script> s </script></div><p>four</p>");
  const auto div = document.find_first("div");
  // Built from one element, the texts answer for that element and for those below it.
  const ElementTexts below_div(div);
  for (const auto& element : div.find_all("b"))
    EXPECT_EQ(below_div.of(element), "three");
  EXPECT_EQ(below_div.of(div), div.text());
  EXPECT_EQ(below_div.of(div.find_first("p")), "twothree");
  // Asking for the text of a null element is allowed, but building from a null root throws.
  EXPECT_EQ(below_div.of({}), "");
  EXPECT_THROW(ElementTexts{fxcore::html::Element{}}, std::invalid_argument);
}

TEST(ElementTexts, OfSeveralElementsSkipTheTextBetweenThem) {
  // The third p start tag closes the second p, so the three paragraphs are siblings and the last
  // end tag matches nothing. The word "between" belongs to none of them.
  const Document document("<p>one <b>two</b></p> between <p>three<p>four</p></p>");
  const std::vector<fxcore::html::Element> paragraphs = document.find_all("p");
  // Built from a list of elements rather than one root, so the ranges covered need not touch each
  // other.
  const ElementTexts texts(paragraphs);
  for (const auto& element : paragraphs)
    EXPECT_EQ(texts.of(element), element.text());
  // The b is not in the list, but it lies inside a listed paragraph, and that is enough to get its
  // text.
  EXPECT_EQ(texts.of(document.find_first("b")), "two");
}

}  // namespace
