#include "news_link.hpp"

namespace kelo::news {
namespace {

constexpr bool is_ascii_alpha(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool is_ascii_digit(char c) noexcept {
  return c >= '0' && c <= '9';
}

// A scheme is an ASCII letter followed by letters, digits, "+", "-" or ".", then ":".
constexpr bool has_scheme(std::string_view href) noexcept {
  if (href.empty() || !is_ascii_alpha(href.front()))
    return false;
  for (std::size_t pos = 1; pos < href.size(); ++pos) {
    const char c = href[pos];
    if (c == ':')
      return true;
    if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.')
      return false;
  }
  return false;
}

}  // namespace

std::string resolve_story_link(std::string_view base, std::string_view href) {
  if (has_scheme(href))
    return std::string(href);
  if (href.starts_with("//"))
    return "https:" + std::string(href);

  std::string link(base);
  if (!href.empty() && !href.starts_with('/'))
    link.push_back('/');
  link.append(href);
  return link;
}

}  // namespace kelo::news
