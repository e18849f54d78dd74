#pragma once

// The layout of the store's file and the steps that bring an older file up to date.

#include "file_identity.hpp"
#include "sqlite.hpp"

namespace fxstore::detail {

/// The layout version this program writes (`PRAGMA user_version`).
inline constexpr int current_schema_version = 2;

/// Throws StoreError when `layout` is newer than this program's, before anything changes the
/// file.
void refuse_newer_layout(int layout);

/// Creates the tables of a fresh file, or upgrades an older layout step by step, and marks the
/// file with our application id, in one transaction. Throws StoreError for a file of a newer
/// layout. A read-only file is left as it is.
void bring_up_to_date(Connection& connection);

/// Creates the tables of layout `layout` in an empty file, marked as ours: the file a damaged
/// store's rows are copied into before it is brought up to date.
void create_layout(Connection& connection, int layout);

}  // namespace fxstore::detail
