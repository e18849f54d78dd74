// Builds a tree from arbitrary bytes and runs every element operation on it, checking that the
// streamed markup, the markup search and the two text forms agree with each other, and that the
// subtree-wide searches answer for every element exactly as asking the element itself does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "html/document.hpp"
#include "html/markup_search.hpp"
#include "html/named_descendants.hpp"

namespace {

void check(bool condition) {
  if (!condition)
    std::abort();
}

std::string ascii_lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + ('a' - 'A'));
  }
  return text;
}

void exercise(const fxcore::html::Element& element) {
  using fxcore::html::Case;
  static_cast<void>(element.name());
  static_cast<void>(element.attribute("class"));
  static_cast<void>(element.has_class("a"));
  const std::string text = element.text();
  const std::string raw = element.raw_text();
  check(text.size() <= raw.size());

  const std::string markup = element.markup();
  std::string streamed;
  element.write_markup([&](std::string_view piece) { streamed.append(piece); });
  check(streamed == markup);

  // A few needles cut from the markup itself (found) and altered (as searching says).
  const std::string lower = ascii_lower(markup);
  for (std::size_t length : {std::size_t{1}, std::size_t{5}, std::size_t{17}, markup.size()}) {
    const std::size_t begin = markup.size() > length ? markup.size() / 3 : 0;
    const std::string needle = markup.substr(begin, length);
    check(element.markup_contains(needle));
    check(element.markup_contains(ascii_lower(needle), Case::ascii_insensitive));
    const std::string altered = needle + "\x01";
    check(element.markup_contains(altered) == (markup.find(altered) != std::string::npos));
  }
  for (std::string_view needle : {"event", "date", "</td>", "--><"}) {
    check(element.markup_contains(needle, Case::ascii_insensitive) ==
          (lower.find(needle) != std::string::npos));
  }
}

constexpr const char* kNames[] = {"a", "td", "div", "script", "title", "p", "li", "b"};

// One search of `root`'s subtree against each element's own search, for needles cut from the
// root's markup at a few places and lengths (found) and a few fixed ones (often not).
void check_subtree_searches(const fxcore::html::Element& root) {
  using fxcore::html::Case;
  std::vector<fxcore::html::Element> elements = {root};
  for (const char* name : kNames) {
    for (const auto& element : root.find_all(name))
      elements.push_back(element);
  }
  const std::string markup = root.markup();
  std::vector<std::string> needles = {"", "li", "</b>", "=\"", "&amp;", "--><", "a b", "\"></"};
  for (std::size_t length : {std::size_t{1}, std::size_t{3}, std::size_t{8}, std::size_t{40}}) {
    for (std::size_t begin : {markup.size() / 5, markup.size() / 2, markup.size() * 4 / 5})
      needles.push_back(markup.substr(begin, length));
  }
  for (const std::string& needle : needles) {
    const std::string lower = ascii_lower(needle);
    const fxcore::html::MarkupSearch sensitive(root, needle);
    const fxcore::html::MarkupSearch insensitive(root, lower, Case::ascii_insensitive);
    for (const auto& element : elements) {
      check(sensitive.contains(element) == element.markup_contains(needle));
      check(insensitive.contains(element) ==
            element.markup_contains(lower, Case::ascii_insensitive));
    }
  }
  for (const char* name : kNames) {
    const fxcore::html::NamedDescendants named(root, name);
    for (const auto& element : elements)
      check(named.first_below(element) == element.find_first(name));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fxcore::html::Document document(
      std::string_view(reinterpret_cast<const char*>(data), size));
  std::size_t visited = 0;
  for (const char* name : {"a", "td", "div", "script", "title", "p"}) {
    const auto elements = document.find_all(name);
    check(elements.empty() == !document.find_first(name));
    for (const auto& element : elements) {
      if (++visited > 64)
        break;  // keep each run short on inputs with many elements
      exercise(element);
      check(element.find_all(name).size() < elements.size());
    }
  }
  // Each element's own search rewrites its subtree: keep the documents compared this way small.
  if (size <= 1024) {
    for (const char* name : {"div", "li", "td"}) {
      if (const auto root = document.find_first(name))
        check_subtree_searches(root);
    }
  }
  return 0;
}
