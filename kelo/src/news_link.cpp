/*
 * Turns an "href" into an address by testing its form in order: scheme, then "//", then a join to
 * the base.
 */
#include "news_link.hpp"
#include "ascii.hpp"

namespace kelo::news {
namespace {

// A scheme is an ASCII letter followed by letters, digits, "+", "-" or ".", then ":".
constexpr bool has_scheme(std::string_view href) noexcept {
  if (href.empty() || !fxcore::ascii::is_alpha(href.front()))
    return false;
  for (std::size_t pos = 1; pos < href.size(); ++pos) {
    const char c = href[pos];
    if (c == ':')
      return true;
    // In "news?t=8:30" the "?" ends the test, so the later colon makes no scheme.
    if (!fxcore::ascii::is_alpha(c) && !fxcore::ascii::is_digit(c) && c != '+' && c != '-' &&
        c != '.')
      return false;
  }
  return false;
}

}  // namespace

std::string resolve_story_link(std::string_view base, std::string_view href) {
  if (has_scheme(href))
    return std::string(href);
  // Tested before the join, since "//host/path" also begins with "/" and would be appended to
  // `base`.
  if (href.starts_with("//"))
    return "https:" + std::string(href);

  std::string link(base);
  if (!href.empty() && !href.starts_with('/'))
    link.push_back('/');
  link.append(href);
  return link;
}

}  // namespace kelo::news
