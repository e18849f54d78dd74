#pragma once

// The store in a PostgreSQL database a desk shares.

#include <memory>
#include <string>

#include "backend.hpp"

namespace fxstore::detail {

/// Connects to the database at `address` (no password in it) and brings its tables up to date.
[[nodiscard]] std::unique_ptr<Backend> open_postgres_store(const std::string& address);

/// The layout of the store at `address`, looked at without writing anything; throws StoreError
/// when it cannot be reached or holds no event store of a layout this program reads.
[[nodiscard]] int check_postgres_store(const std::string& address);

}  // namespace fxstore::detail
