/*
 * Tracks the open elements and works out how many of them survive a given tag. The two kept
 * functions change nothing: they return a count, and entries leave only through pop or reset. Each
 * push takes over the scope boundaries of the entry beneath it, so the top entry alone settles a
 * scope test. Entries of one name are chained from innermost_of_name_, which push and pop must
 * update together with the stack, or it would lead to closed entries.
 */
#include "html/open_elements.hpp"

#include <algorithm>

#include "html/known_names.hpp"

namespace fxcore::html {

namespace {

// The range test holds only while the ids from kH1 to kH6 are consecutive.
constexpr bool is_heading(std::uint32_t name) noexcept {
  return name >= kH1 && name <= kH6;
}

constexpr bool is_table_section(std::uint32_t name) noexcept {
  return name == kTbody || name == kThead || name == kTfoot;
}

constexpr bool is_table_part(std::uint32_t name) noexcept {
  return name == kTable || is_table_section(name) || name == kTr || name == kTd || name == kTh;
}

}  // namespace

void OpenElements::reset(std::size_t name_count) {
  entries_.clear();
  innermost_of_name_.assign(name_count, 0);
}

// `name` indexes innermost_of_name_ unchecked, so reset or grow_names must have made room for it
// first.
void OpenElements::push(std::uint32_t index, std::uint32_t name) {
  const auto position = static_cast<std::uint32_t>(entries_.size() + 1);
  const std::uint8_t categories = categories_of(name);
  const Entry* outer = entries_.empty() ? nullptr : &entries_.back();
  // A boundary is its own floor; other entries inherit the one beneath, or 0 at the bottom. With a
  // table-scope boundary at 3, a plain entry at 4 gets table_floor 3.
  auto floor = [&](bool boundary, std::uint32_t Entry::*member) {
    return boundary ? position : outer != nullptr ? outer->*member : 0;
  };
  Entry entry{
      .index = index,
      .name = name,
      .next_of_name = innermost_of_name_[name],
      .table_floor = floor((categories & kTableScopeBoundary) != 0, &Entry::table_floor),
      .scope_floor = floor((categories & kScopeBoundary) != 0, &Entry::scope_floor),
      .button_floor =
          floor((categories & (kScopeBoundary | kButtonScopeBoundary)) != 0, &Entry::button_floor),
      .item_floor = floor((categories & kSpecial) != 0 && (categories & kItemSearchPasses) == 0,
                          &Entry::item_floor),
  };
  entries_.push_back(entry);
  innermost_of_name_[name] = position;
}

std::uint32_t OpenElements::pop() noexcept {
  const Entry& entry = entries_.back();
  const std::uint32_t index = entry.index;
  // Entries leave in reverse order of opening, so the saved link is again the innermost of its
  // name. It is read before pop_back, which ends the life of `entry`.
  innermost_of_name_[entry.name] = entry.next_of_name;
  entries_.pop_back();
  return index;
}

std::uint32_t OpenElements::innermost_named(std::uint32_t name, std::size_t limit) const noexcept {
  if (name >= innermost_of_name_.size())
    return 0;
  // Entries above `limit` are about to be closed, so stepping over them is paid for.
  std::uint32_t position = innermost_of_name_[name];
  // Links lead to ever smaller positions and end at 0, so the loop stops even when `limit` is 0.
  while (position > limit)
    position = entries_[position - 1].next_of_name;
  return position;
}

std::size_t OpenElements::kept_before_start_tag(std::uint32_t name) const noexcept {
  std::size_t kept = entries_.size();
  // Closes the open element at `target` when it lies in the scope that `floor` bounds.
  auto close_in_scope = [&](std::uint32_t target, std::uint32_t Entry::*floor) {
    // Looked up on each call, because an earlier step may have lowered `kept` to an entry with
    // other floors.
    const Entry* top = entry_at(kept);
    // A target equal to the floor is still in scope. Closing position 5 also closes all above it
    // and keeps 4.
    if (target != 0 && top != nullptr && target >= top->*floor)
      kept = target - 1;
  };
  // The outermost of the named open elements in table scope.
  auto outermost_in_table_scope = [&](std::initializer_list<std::uint32_t> names) {
    const Entry* top = entry_at(kept);
    std::uint32_t outermost = 0;
    for (const std::uint32_t candidate : names) {
      const std::uint32_t position = innermost_named(candidate, kept);
      // Each name offers just its innermost entry. With table_floor 3, a `tr` at 5 and a `td` at 6
      // give 5, so the cell closes with its row.
      if (position != 0 && top != nullptr && position >= top->table_floor &&
          (outermost == 0 || position < outermost)) {
        outermost = position;
      }
    }
    return outermost;
  };

  switch (name) {
    case kTr:
      close_in_scope(outermost_in_table_scope({kTr, kTd, kTh}), &Entry::table_floor);
      break;
    case kTd:
    case kTh:
      close_in_scope(outermost_in_table_scope({kTd, kTh}), &Entry::table_floor);
      break;
    case kTbody:
    case kThead:
    case kTfoot:
      close_in_scope(outermost_in_table_scope({kTbody, kThead, kTfoot, kTr, kTd, kTh}),
                     &Entry::table_floor);
      break;
    case kTable:
      // Directly in a table (not in a cell) a table start tag ends the open one.
      if (kept > 0 && is_table_part(entries_[kept - 1].name) && entries_[kept - 1].name != kTd &&
          entries_[kept - 1].name != kTh) {
        if (const std::uint32_t table = innermost_named(kTable, kept); table != 0)
          kept = table - 1;
      }
      break;
    case kLi:
      close_in_scope(innermost_named(kLi, kept), &Entry::item_floor);
      break;
    case kDd:
    case kDt:
      // The larger position is the inner of the two items; with neither open it is 0 and nothing
      // closes.
      close_in_scope(std::max(innermost_named(kDd, kept), innermost_named(kDt, kept)),
                     &Entry::item_floor);
      break;
    case kOption:
      if (kept > 0 && entries_[kept - 1].name == kOption)
        --kept;
      break;
    case kOptgroup:
      // The option goes first, since only then can an optgroup around it be the top entry.
      if (kept > 0 && entries_[kept - 1].name == kOption)
        --kept;
      if (kept > 0 && entries_[kept - 1].name == kOptgroup)
        --kept;
      break;
    default:
      break;
  }
  // Runs on what the switch left, so a `p` already closed with its item is not found again.
  if ((categories_of(name) & kClosesParagraph) != 0)
    close_in_scope(innermost_named(kP, kept), &Entry::button_floor);
  if (is_heading(name) && kept > 0 && is_heading(entries_[kept - 1].name))
    --kept;
  return kept;
}

std::size_t OpenElements::kept_before_end_tag(std::uint32_t name) const noexcept {
  const std::size_t kept = entries_.size();
  const std::uint32_t target = innermost_named(name, kept);
  if (target == 0)
    return kept;
  // A target other than 0 proves that the stack is not empty.
  const Entry& top = entries_.back();
  const std::uint32_t floor = is_table_part(name) ? top.table_floor
                              : name == kP        ? top.button_floor
                                                  : top.scope_floor;
  // With the target at 4 and the floor at 6, a boundary shields the element and the tag closes
  // nothing.
  return target >= floor ? target - 1 : kept;
}

}  // namespace fxcore::html
