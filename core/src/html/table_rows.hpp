#pragma once

// The rows of the tables below an element and the cells of each row, at any depth, with the
// nesting of tables bounded.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "html/document.hpp"

namespace fxcore::html {

/// How deeply tables may nest, counting from the root of a walk, before a table is read as part
/// of the cell that holds it: its rows and cells are neither rows nor cells of the walk, and its
/// text and markup are those of that cell.
///
/// A row's cells include the cells of tables nested in it, so a cell at nesting level k is a
/// cell of up to k rows. The walks over these rows keep their work linear all the same: texts
/// come from one `ElementTexts`, and what a cell says is read once for the row it decides, not
/// once per row around it; the rows' lists of cells are views of one list. Real calendar pages
/// nest at most one table in a cell; the bound only keeps those views' total, and the walks'
/// passes over them, a small multiple of the page.
inline constexpr std::size_t kMaxTableNesting = 16;

/// Every `tr` at or below a root, in document order, and for each row every `td` below it at any
/// depth (rows and cells of nested tables included), within `kMaxTableNesting` levels of tables.
class TableRows {
 public:
  /// The rows at or below `root` (which may be a table itself, counting as the first level).
  /// Throws std::invalid_argument when `root` is null.
  explicit TableRows(Element root);
  /// The rows of the whole document.
  explicit TableRows(const Document& document);

  TableRows(TableRows&&) noexcept = default;
  TableRows& operator=(TableRows&&) noexcept = default;
  TableRows(const TableRows&) = delete;
  TableRows& operator=(const TableRows&) = delete;
  /// Hands the room of its lists on to the next walk on this thread.
  ~TableRows();

  /// The number of rows.
  [[nodiscard]] std::size_t size() const noexcept { return rows_.size(); }
  /// Row `row` (below `size()`).
  [[nodiscard]] Element row(std::size_t row) const noexcept;
  /// The cells of row `row`, in document order: a run of `cells()`.
  [[nodiscard]] std::span<const Element> cells_of(std::size_t row) const noexcept;
  /// The position in `cells()` of the first cell of row `row`.
  [[nodiscard]] std::size_t first_cell_of(std::size_t row) const noexcept {
    return rows_[row].first_cell;
  }
  /// Every cell of every row (each once), in document order.
  [[nodiscard]] std::span<const Element> cells() const noexcept { return cells_; }
  /// Whether cell `cell` of row `row` lies in a table nested in the row: only such a cell is
  /// also a cell of other rows (those around the row).
  [[nodiscard]] bool in_nested_table(std::size_t row, std::size_t cell) const noexcept {
    return cell_levels_[rows_[row].first_cell + cell] > rows_[row].level;
  }

 private:
  struct Row {
    std::uint32_t index;
    std::uint32_t first_cell;
    std::uint32_t cell_end;
    std::uint32_t level;  // the tables open at the row
  };
  // The lists of a walk, kept from one walk to the next on a thread: a page's cells take a few
  // hundred kilobytes, which the allocator would otherwise hand back to the system after each
  // page and fault in again for the next.
  struct Lists {
    std::vector<Row> rows;
    std::vector<Element> cells;
    std::vector<std::uint8_t> cell_levels;
    std::vector<std::uint32_t> row_ends;
  };
  static Lists& spare_lists() noexcept;
  void walk(const Document& document, std::uint32_t begin, std::uint32_t end);

  const Document* document_ = nullptr;
  std::vector<Row> rows_;
  std::vector<Element> cells_;
  std::vector<std::uint8_t> cell_levels_;  // by cell: the tables open at the cell
};

}  // namespace fxcore::html
