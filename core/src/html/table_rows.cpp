#include "html/table_rows.hpp"

#include <algorithm>
#include <stdexcept>

#include "html/storage.hpp"

namespace fxcore::html {

namespace {
// Lists that grew past this are freed rather than kept for the next walk.
constexpr std::size_t kLargestKeptBytes = std::size_t{64} << 20;
// Past this many nodes under the root, the lists grow as they fill.
constexpr std::size_t kReservedNodes = std::size_t{1} << 20;
// Cells keep the number of tables open around them in a byte.
static_assert(kMaxTableNesting < 256);
}  // namespace

TableRows::Lists& TableRows::spare_lists() noexcept {
  thread_local Lists lists;
  return lists;
}

TableRows::TableRows(Element root) {
  if (!root)
    throw std::invalid_argument("TableRows: the root is null");
  const Tree& tree = root.document_->tree();
  walk(*root.document_, root.index_, tree.nodes[root.index_].end);
}

TableRows::TableRows(const Document& document) {
  walk(document, 0, static_cast<std::uint32_t>(document.tree().nodes.size()));
}

TableRows::~TableRows() {
  Lists& spare = spare_lists();
  const std::size_t bytes =
      rows_.capacity() * sizeof(Row) + cells_.capacity() * (sizeof(Element) + 1);
  if (bytes > kLargestKeptBytes ||
      bytes <= spare.rows.capacity() * sizeof(Row) + spare.cells.capacity() * (sizeof(Element) + 1))
    return;
  rows_.clear();
  cells_.clear();
  cell_levels_.clear();
  spare.rows.swap(rows_);
  spare.cells.swap(cells_);
  spare.cell_levels.swap(cell_levels_);
}

void TableRows::walk(const Document& document, std::uint32_t begin, std::uint32_t end) {
  document_ = &document;
  Lists& spare = spare_lists();
  rows_.swap(spare.rows);
  cells_.swap(spare.cells);
  cell_levels_.swap(spare.cell_levels);
  std::vector<std::uint32_t>& row_ends = spare.row_ends;
  row_ends.clear();
  // Room for as many rows and cells as there are nodes, up to a bound: reserved, untouched room
  // costs nothing, while growing step by step copies the lists and touches fresh memory.
  const std::size_t room = std::min<std::size_t>(end - begin, kReservedNodes);
  rows_.reserve(room / 2);
  row_ends.reserve(room / 2);
  cells_.reserve(room);
  cell_levels_.reserve(room);
  const Tree& tree = document.tree();
  const Node* nodes = tree.nodes.data();
  std::uint32_t table_ends[kMaxTableNesting];  // where each open table's subtree ends
  std::size_t open_tables = 0;
  for (std::uint32_t i = begin; i < end; ++i) {
    while (open_tables > 0 && table_ends[open_tables - 1] <= i)
      --open_tables;
    switch (nodes[i].name) {
      case kTable:
        if (open_tables == kMaxTableNesting) {
          i = nodes[i].end - 1;  // read only as part of the cell that holds it
        } else {
          table_ends[open_tables++] = nodes[i].end;
        }
        break;
      case kTr:
        rows_.push_back(Row{i, 0, 0, static_cast<std::uint32_t>(open_tables)});
        row_ends.push_back(nodes[i].end);
        break;
      case kTd:
        cells_.push_back(Element(&document, i));
        cell_levels_.push_back(static_cast<std::uint8_t>(open_tables));
        break;
      default:
        break;
    }
  }
  // Rows come in document order, so the first cell of each is found by a forward sweep; the
  // cells of a row end where its subtree ends.
  std::size_t first = 0;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    while (first < cells_.size() && cells_[first].index_ <= rows_[r].index)
      ++first;
    std::size_t last = first;
    while (last < cells_.size() && cells_[last].index_ < row_ends[r])
      ++last;
    rows_[r].first_cell = static_cast<std::uint32_t>(first);
    rows_[r].cell_end = static_cast<std::uint32_t>(last);
  }
}

Element TableRows::row(std::size_t row) const noexcept {
  return Element(document_, rows_[row].index);
}

std::span<const Element> TableRows::cells_of(std::size_t row) const noexcept {
  return std::span<const Element>(cells_).subspan(rows_[row].first_cell,
                                                  rows_[row].cell_end - rows_[row].first_cell);
}

}  // namespace fxcore::html
