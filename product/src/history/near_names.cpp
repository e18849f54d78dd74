/*
 * Ranks stored names by how close they are to a misspelt one. nearest_names gives 0 to a name
 * containing the asked text and otherwise relies on name_distance, whose limit lets it stop early
 * on names too far away. The survivors are sorted, stripped of duplicates and cut to the count.
 */
#include "near_names.hpp"

#include <algorithm>
#include <utility>

namespace fxproduct {
namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), lower);
  return result;
}

// Names are compared on at most this many bytes: a hostile name costs no more than a long one.
constexpr std::size_t longest_compared = 128;

}  // namespace

std::size_t name_distance(std::string_view left, std::string_view right, std::size_t limit) {
  left = left.substr(0, longest_compared);
  right = right.substr(0, longest_compared);
  // Each edit changes the length by at most one, so the length difference is a lower bound on the
  // distance.
  const std::size_t gap =
      left.size() > right.size() ? left.size() - right.size() : right.size() - left.size();
  if (gap > limit)
    return limit + 1;
  std::vector<std::size_t> row(right.size() + 1);
  for (std::size_t j = 0; j < row.size(); ++j)
    row[j] = j;
  for (std::size_t i = 1; i <= left.size(); ++i) {
    // One row serves for the whole edit table: `diagonal` keeps the previous row's cell to the
    // left, which row[j - 1] has already overwritten.
    std::size_t diagonal = row[0];
    row[0] = i;
    std::size_t best = row[0];
    for (std::size_t j = 1; j <= right.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t replace = diagonal + (lower(left[i - 1]) == lower(right[j - 1]) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, replace});
      diagonal = above;
      best = std::min(best, row[j]);
    }
    // The smallest cell of a row never falls in later rows, so the result can no longer come back
    // within the limit.
    if (best > limit)
      return limit + 1;
  }
  return std::min(row.back(), limit + 1);
}

std::vector<std::string> nearest_names(std::string_view asked,
                                       const std::vector<std::string>& names, std::size_t count) {
  const std::string wanted = lowered(asked.substr(0, longest_compared));
  // A third of the length, but at least 2: three letters allow 2 edits, twelve allow 4.
  const std::size_t limit = std::max<std::size_t>(2, wanted.size() / 3);
  std::vector<std::pair<std::size_t, std::string>> scored;
  for (const std::string& name : names) {
    // An empty text is found in any string, so without the first test an empty request would score
    // 0 everywhere.
    const bool holds = !wanted.empty() && lowered(name).find(wanted) != std::string::npos;
    const std::size_t distance = holds ? 0 : name_distance(wanted, name, limit);
    if (distance <= limit)
      scored.emplace_back(distance, name);
  }
  // Pairs sort by distance, then by name, which makes the order of ties repeatable.
  std::ranges::sort(scored);
  std::vector<std::string> nearest;
  for (auto& [distance, name] : scored) {
    if (nearest.size() == count)
      break;
    if (std::ranges::find(nearest, name) == nearest.end())
      nearest.push_back(std::move(name));
  }
  return nearest;
}

}  // namespace fxproduct
