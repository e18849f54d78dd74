#pragma once

// Names close to a misspelt one, for a "did you mean" line.

#include <string>
#include <string_view>
#include <vector>

namespace fxproduct {

/// The distance between two names, ignoring ASCII case: edits (insert, delete, replace), with
/// `limit` + 1 standing for anything beyond `limit`. Linear memory; time bounded by the names'
/// lengths, which the caller keeps short.
[[nodiscard]] std::size_t name_distance(std::string_view left, std::string_view right,
                                        std::size_t limit);

/// At most `count` of `names` nearest to `asked`, nearest first: those holding it (in any case)
/// and those within a third of its length in edits.
[[nodiscard]] std::vector<std::string> nearest_names(std::string_view asked,
                                                     const std::vector<std::string>& names,
                                                     std::size_t count);

}  // namespace fxproduct
