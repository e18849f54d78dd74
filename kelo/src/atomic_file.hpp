#pragma once

// Replacing a file whole or not at all.

#include <filesystem>
#include <string_view>

namespace kelo::detail {

/// Replaces the file at `path` with `content`: writes a new file next to it, flushes it to disk
/// and renames it over the old one, so readers see either the old file or the new one, never a
/// part. On failure removes the new file, leaves any old one as it was and throws FileWriteError.
/// The new file's name has a fixed length (any legal final name can be written) and a pattern of
/// its own: such files that no writer holds any more, left by a writer killed mid-write, are
/// removed from the folder first.
void replace_file(const std::filesystem::path& path, std::string_view content);

}  // namespace kelo::detail
