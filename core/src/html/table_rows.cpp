#include "html/table_rows.hpp"

#include <algorithm>
#include <stdexcept>

#include "html/storage.hpp"

namespace fxcore::html {

TableRows::TableRows(Element root) {
  if (!root)
    throw std::invalid_argument("TableRows: the root is null");
  const Tree& tree = root.document_->tree();
  walk(*root.document_, root.index_, tree.nodes[root.index_].end);
}

TableRows::TableRows(const Document& document) {
  walk(document, 0, static_cast<std::uint32_t>(document.tree().nodes.size()));
}

void TableRows::walk(const Document& document, std::uint32_t begin, std::uint32_t end) {
  document_ = &document;
  const Tree& tree = document.tree();
  const Node* nodes = tree.nodes.data();
  std::uint32_t table_ends[kMaxTableNesting];  // where each open table's subtree ends
  std::size_t open_tables = 0;
  std::vector<std::uint32_t> row_ends;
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
        rows_.push_back(Row{i, 0, 0});
        row_ends.push_back(nodes[i].end);
        break;
      case kTd:
        cells_.push_back(Element(&document, i));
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
