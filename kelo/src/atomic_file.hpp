#pragma once

// Replacing a file whole or not at all.

#include <filesystem>
#include <string_view>

namespace kelo::detail {

/// Replaces the file at `path` with `content`: writes a new file next to it, flushes it to disk
/// and renames it over the old one, so readers see either the old file or the new one, never a
/// part. On failure removes the new file, leaves any old one as it was and throws FileWriteError.
void replace_file(const std::filesystem::path& path, std::string_view content);

}  // namespace kelo::detail
