#pragma once

// Telling what a file is before anything writes to it: nothing, an empty file, another program's
// file, or one of our stores (and of which layout).

#include <cstdint>
#include <filesystem>
#include <string>

namespace fxstore::detail {

/// The `PRAGMA application_id` of every store this program writes ("FxDs").
inline constexpr std::int32_t store_application_id = 0x46784473;

enum class FileKind : std::uint8_t {
  missing,         ///< no file: a store may be created
  empty,           ///< a zero-length file: a store may be created in it
  blank_database,  ///< a database with no table and no layout: a store may be created in it
  ours,            ///< one of our stores
  not_a_database,  ///< anything else that is not a database (or a damaged one of unknown origin)
  other_program,   ///< a database some other program made
  folder,          ///< a folder
};

struct FileIdentity {
  FileKind kind = FileKind::missing;
  /// Our store's layout version (`PRAGMA user_version`).
  int layout = 0;
  /// Our store carries our application id (stores written before it was set do not).
  bool marked = false;
  /// Our store could not be read far enough to see its tables: damaged.
  bool damaged = false;
  /// For a file that is not ours: what it is ("not a database", "a database of another
  /// program").
  std::string description;
};

/// Looks at the file at `path` without writing anything: the first bytes, then, for a
/// database, its application id, layout version and tables through a read-only connection.
/// Throws StoreError when the file cannot be read at all (permissions, a lock held past the
/// busy time-out).
[[nodiscard]] FileIdentity identify(const std::filesystem::path& path, int busy_timeout_ms);

/// The message for a file that may not be used as a store, naming it and saying it was left
/// untouched.
[[nodiscard]] std::string refusal(const std::filesystem::path& path, const FileIdentity& identity);

}  // namespace fxstore::detail
