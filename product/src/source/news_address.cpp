/*
 * Turns a given news story address, full or only its path, into one on the site's www host. The
 * host is stripped if present, the remaining path must lie under the news folder and pass the
 * segment and character checks, and the result is the fixed site plus that path. Anything else
 * throws std::invalid_argument.
 */
#include <cctype>
#include <stdexcept>
#include <string>

#include "fxproduct/quoted_text.hpp"
#include "fxproduct/source.hpp"

namespace fxproduct {
namespace {

constexpr std::string_view site = "https://www.forexfactory.com";
constexpr std::size_t longest_address = 2048;

// Only `text` is folded, so `prefix` must be written in lower case.
bool starts_with_folded(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size())
    return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
      return false;
  return true;
}

// Letters, digits and the marks a news address uses; no white space, control characters,
// backslashes, '@' (user information) or '#'.
bool allowed_in_path(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return std::isalnum(byte) != 0 ||
         std::string_view("-._~/%?=&+,;:!*'()").find(c) != std::string_view::npos;
}

// A path segment "." or ".." (also written with %2e) would lead out of the news.
bool climbs(std::string_view path) {
  std::size_t start = 0;
  // The query is left out, since dots after '?' are not path segments.
  const std::string_view plain = path.substr(0, path.find('?'));
  // The `<=` lets the piece after a final '/' be examined too, even when empty; `start` then
  // passes the size and the loop ends.
  while (start <= plain.size()) {
    const std::size_t end = std::min(plain.find('/', start), plain.size());
    std::string segment(plain.substr(start, end - start));
    for (std::size_t at = 0; (at = segment.find("%2e")) != std::string::npos ||
                             (at = segment.find("%2E")) != std::string::npos;)
      segment.replace(at, 3, ".");
    if (segment == "." || segment == "..")
      return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string news_item_address(std::string_view given) {
  // Never returns, but is declared to give a string so that callers can write `return refuse()`.
  const auto refuse = [&given]() -> std::string {
    throw std::invalid_argument(quoted_prefix(given) +
                                " is not the address of a Forex Factory news story (" +
                                std::string(site) + "/news/...)");
  };
  if (given.size() > longest_address)
    return refuse();
  std::string_view path = given;
  if (starts_with_folded(given, "https://www.forexfactory.com/"))
    path.remove_prefix(site.size());
  else if (starts_with_folded(given, "https://forexfactory.com/"))
    path.remove_prefix(site.size() - 4);
  else if (!given.starts_with('/'))
    return refuse();
  // Six characters is the bare folder with no story after it.
  if (!path.starts_with("/news/") || path.size() == 6 || climbs(path))
    return refuse();
  for (const char c : path)
    if (!allowed_in_path(c))
      return refuse();
  return std::string(site).append(path);
}

}  // namespace fxproduct
