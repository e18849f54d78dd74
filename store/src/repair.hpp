#pragma once

// Repairing a damaged store of ours: indexes rebuilt in place when only they are damaged,
// otherwise the readable rows copied into a fresh store that takes the file's place, the damaged
// file kept aside.

#include <filesystem>
#include <optional>

#include "file_identity.hpp"
#include "fxstore/event_store.hpp"

namespace fxstore::detail {

/// Runs the full check of our store at `path` and repairs what it finds; nothing when the file
/// is sound. The caller holds the folder lock, so no other process creates or moves the file
/// meanwhile.
[[nodiscard]] std::optional<Repair> repair_file(const std::filesystem::path& path,
                                                const FileIdentity& identity, int busy_timeout_ms);

}  // namespace fxstore::detail
