#pragma once

// The layout of the store's file and the steps that bring an older file up to date.

#include "sqlite.hpp"

namespace fxstore::detail {

/// The layout version this program writes (`PRAGMA user_version`).
inline constexpr int current_schema_version = 2;

/// Throws StoreError when the file was written by a newer version of this program, before
/// anything changes it.
void refuse_newer_layout(const Connection& connection);

/// Creates the tables of a fresh file, or upgrades an older layout step by step, in one
/// transaction. Throws StoreError for a file of a newer layout.
void bring_up_to_date(Connection& connection);

}  // namespace fxstore::detail
