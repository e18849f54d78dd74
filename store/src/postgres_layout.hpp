#pragma once

// The store's tables in a PostgreSQL database: all in the schema "fxdesk", so that they sit
// beside a desk's other tables, with the layout version in fxdesk.layout.

#include <pqxx/connection>

#include <string>

namespace fxstore::detail {

/// The layout version of the tables this program writes.
inline constexpr int postgres_layout_version = 1;

/// The first key of the store's advisory locks (the second says which lock).
inline constexpr int postgres_lock_class = 0x66786473;

/// Creates the tables, or upgrades an older layout step by step, in one transaction under an
/// advisory lock, so that programs starting at once never do it twice. Throws StoreError,
/// leaving the database untouched, for a newer layout or a schema "fxdesk" that is not ours;
/// `shown` names the store in messages.
void bring_postgres_layout_up_to_date(pqxx::connection& connection, const std::string& shown);

/// The layout of the store's tables, read without writing anything. Throws StoreError for a
/// database without them, with a schema "fxdesk" that is not ours, or of a newer layout.
[[nodiscard]] int postgres_layout_found(pqxx::connection& connection, const std::string& shown);

}  // namespace fxstore::detail
