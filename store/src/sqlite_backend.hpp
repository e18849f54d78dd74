#pragma once

// The store in one SQLite file on this machine.

#include <filesystem>
#include <memory>

#include "backend.hpp"

namespace fxstore::detail {

/// Opens (creating, upgrading or repairing) the store file at `path`; see `EventStore`.
[[nodiscard]] std::unique_ptr<Backend> open_sqlite_store(const std::filesystem::path& path,
                                                         const OpenOptions& options);

}  // namespace fxstore::detail
