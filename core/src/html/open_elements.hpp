#pragma once

// The stack of open elements and the implied end tags of the HTML standard: which open elements
// a start or end tag closes. Nothing here adds or moves an element.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fxcore::html {

/// The elements still open while the tree is built, innermost last.
///
/// Every entry remembers where the nearest boundary of each scope the standard defines lies
/// below it, and where the next open element of its own name lies, so that finding the element a
/// tag closes costs no walk down the stack: a hostile page of a million open elements stays
/// linear.
class OpenElements {
 public:
  /// Empties the stack; `name_count` is the number of name ids given out so far.
  void reset(std::size_t name_count);

  /// Makes room for name ids below `name_count`.
  void grow_names(std::size_t name_count) {
    if (innermost_of_name_.size() < name_count)
      innermost_of_name_.resize(name_count, 0);
  }

  [[nodiscard]] bool empty() const noexcept { return entries_.empty(); }
  [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }
  /// The node index of the innermost open element. The stack must not be empty.
  [[nodiscard]] std::uint32_t innermost() const noexcept { return entries_.back().index; }

  /// Opens the element at node index `index` named `name` (an id below the last `grow_names`).
  void push(std::uint32_t index, std::uint32_t name);
  /// Closes the innermost element; returns its node index.
  std::uint32_t pop() noexcept;

  /// How many open elements stay open when a start tag named `name` arrives: a `tr` closes the
  /// open row or cell of its table, a `td` or `th` the open cell, a table section the open
  /// section, a `table` directly in a table (not in a cell) that table, an `li`, `dd` or `dt`
  /// the open item it would otherwise nest in, block starts an open `p` in button scope, an
  /// `option` or `optgroup` the open option, a heading an open heading.
  [[nodiscard]] std::size_t kept_before_start_tag(std::uint32_t name) const noexcept;

  /// How many open elements stay open when an end tag named `name` arrives: all of them when no
  /// element of that name is open in scope (table scope for table parts, button scope for `p`,
  /// the default scope otherwise); else those below that element.
  [[nodiscard]] std::size_t kept_before_end_tag(std::uint32_t name) const noexcept;

 private:
  // Positions count from 1 at the outermost entry; 0 means none.
  struct Entry {
    std::uint32_t index;
    std::uint32_t name;
    std::uint32_t next_of_name;  // the next open element of the same name further out
    std::uint32_t table_floor;   // the innermost table-scope boundary at or below this entry
    std::uint32_t scope_floor;   // the same for the default scope
    std::uint32_t button_floor;  // the same for the button scope
    std::uint32_t item_floor;    // the innermost element that stops an item search
  };

  // The innermost open element named `name` at a position not above `limit`.
  std::uint32_t innermost_named(std::uint32_t name, std::size_t limit) const noexcept;
  const Entry* entry_at(std::size_t position) const noexcept {
    return position == 0 ? nullptr : &entries_[position - 1];
  }

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> innermost_of_name_;  // by name id: a position, or 0
};

}  // namespace fxcore::html
