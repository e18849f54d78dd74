#pragma once

// Writing an element back as HTML, piece by piece, without recursion or allocation.

#include <concepts>
#include <cstdint>
#include <string_view>

#include "html/storage.hpp"
#include "whitespace.hpp"

namespace fxcore::html {

/// Something that takes markup pieces and answers whether it wants more.
template <typename Sink>
concept MarkupSink = requires(Sink sink, std::string_view piece) {
  { sink(piece) } -> std::convertible_to<bool>;
};

namespace detail {

// Writes `text` with &, < and > escaped (in attribute values: & and ").
template <MarkupSink Sink>
bool write_escaped(std::string_view text, bool in_attribute, Sink& sink) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view replacement;
    switch (text[i]) {
      case '&':
        replacement = "&amp;";
        break;
      case '<':
        replacement = in_attribute ? "" : "&lt;";
        break;
      case '>':
        replacement = in_attribute ? "" : "&gt;";
        break;
      case '"':
        replacement = in_attribute ? "&quot;" : "";
        break;
      default:
        break;
    }
    if (replacement.empty())
      continue;
    if (i > plain && !sink(text.substr(plain, i - plain)))
      return false;
    if (!sink(replacement))
      return false;
    plain = i + 1;
  }
  return plain >= text.size() || sink(text.substr(plain));
}

// Writes a class value as its white-space separated names joined by single blanks.
template <MarkupSink Sink>
bool write_class_names(std::string_view value, Sink& sink) {
  bool first = true;
  return fxcore::for_each_word(value, [&](std::string_view name) {
    if (!first && !sink(std::string_view(" ")))
      return false;
    first = false;
    return write_escaped(name, true, sink);
  });
}

template <MarkupSink Sink>
bool write_start_tag(const Tree& tree, const Node& node, Sink& sink) {
  if (!sink(std::string_view("<")) || !sink(tree.names.name(node.name)))
    return false;
  for (std::uint32_t i = 0; i < node.element.attribute_count; ++i) {
    const Attribute& attribute = tree.attributes[node.element.first_attribute + i];
    if (!sink(std::string_view(" ")) || !sink(tree.attribute_names.name(attribute.name)) ||
        !sink(std::string_view("=\""))) {
      return false;
    }
    const bool written = attribute.name == kClassAttribute
                             ? write_class_names(attribute.value(), sink)
                             : write_escaped(attribute.value(), true, sink);
    if (!written || !sink(std::string_view("\"")))
      return false;
  }
  return sink(std::string_view(">"));
}

template <MarkupSink Sink>
bool write_end_tag(const Tree& tree, const Node& node, Sink& sink) {
  return sink(std::string_view("</")) && sink(tree.names.name(node.name)) &&
         sink(std::string_view(">"));
}

template <MarkupSink Sink>
bool write_leaf(const Node& node, Sink& sink) {
  switch (node.name) {
    case kTextNode:
      return write_escaped(node.chars(), false, sink);
    case kRawTextNode:
      return sink(node.chars());
    case kCommentNode:
      return sink(std::string_view("<!--")) && sink(node.chars()) && sink(std::string_view("-->"));
    default:  // doctype
      return sink(std::string_view("<!")) && sink(node.chars()) && sink(std::string_view(">"));
  }
}

}  // namespace detail

/// Hears where the markup of each element begins (just before its start tag is written) and
/// ends (just after its end tag, or its start tag for a void element).
template <typename Bounds>
concept ElementBounds = requires(Bounds bounds, std::uint32_t index) {
  bounds.element_begins(index);
  bounds.element_ends(index);
};

/// Element bounds that nobody listens to.
struct IgnoredBounds {
  void element_begins(std::uint32_t) const noexcept {}
  void element_ends(std::uint32_t) const noexcept {}
};

/// Writes the element at `index` to `sink` piece by piece, stopping early when the sink answers
/// false, and tells `bounds` where the markup of that element and of each one below it begins
/// and ends. Walks the flat node run with parent links instead of a stack.
template <MarkupSink Sink, ElementBounds Bounds>
void write_markup(const Tree& tree, std::uint32_t index, Sink&& sink, Bounds&& bounds) {
  const std::uint32_t end = tree.nodes[index].end;
  std::uint32_t innermost = kNoParent;  // innermost element whose end tag is still due
  // Writes the end tags of the open elements that end at or before `position`.
  auto close_until = [&](std::uint32_t position) {
    while (innermost != kNoParent && tree.nodes[innermost].end <= position) {
      if (!detail::write_end_tag(tree, tree.nodes[innermost], sink))
        return false;
      bounds.element_ends(innermost);
      innermost = innermost == index ? kNoParent : tree.nodes[innermost].element.parent;
    }
    return true;
  };
  for (std::uint32_t i = index; i < end; ++i) {
    if (!close_until(i))
      return;
    const Node& node = tree.nodes[i];
    if (!node.is_element()) {
      if (!detail::write_leaf(node, sink))
        return;
      continue;
    }
    bounds.element_begins(i);
    if (!detail::write_start_tag(tree, node, sink))
      return;
    if (is_void(node.name))
      bounds.element_ends(i);
    else
      innermost = i;
  }
  close_until(end);
}

/// Writes the element at `index` to `sink` piece by piece, stopping early when the sink answers
/// false.
template <MarkupSink Sink>
void write_markup(const Tree& tree, std::uint32_t index, Sink&& sink) {
  write_markup(tree, index, sink, IgnoredBounds{});
}

}  // namespace fxcore::html
