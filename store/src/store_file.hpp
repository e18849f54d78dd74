#pragma once

// Opening the store's file: a file that is not a database, or fails the integrity check, is
// moved aside and a fresh one created, so nothing that was saved is silently lost.

#include <filesystem>
#include <memory>
#include <optional>

#include "fxstore/event_store.hpp"
#include "sqlite.hpp"

namespace fxstore::detail {

struct OpenedFile {
  std::unique_ptr<Connection> connection;
  std::optional<SetAside> set_aside;
};

/// Opens the file at `path` (creating its folder), checks it, moves it aside if it is unusable,
/// and sets the journal mode. Does not touch the tables.
[[nodiscard]] OpenedFile open_store_file(const std::filesystem::path& path);

}  // namespace fxstore::detail
