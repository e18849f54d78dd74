#pragma once

/// @file
/// @brief The facts every front end shows about an event store, in one order and wording.

#include <string>
#include <vector>

#include "fxcore/record.hpp"
#include "fxstore/event_store.hpp"

namespace fxproduct {

/// @brief One fact about a store: its field name and the heading it is shown under.
struct StoreFactName {
  std::string field;
  std::string heading;
};

/// @brief The facts `store_facts` gives, in order: "path" (Store), "layout", "size_bytes" (Size
/// (bytes)), "events", "oldest", "newest" and "last_save".
[[nodiscard]] const std::vector<StoreFactName>& store_fact_names();

/// @brief The facts of `info` under the fields of `store_fact_names`: the store's address as
/// messages show it (a database's without its password), numbers as numbers, days as
/// "2026-03-01", the last save as "2026-03-11T14:00:00Z"; absent where the store holds no event.
[[nodiscard]] fxcore::Record store_facts(const fxstore::StoreInfo& info);

}  // namespace fxproduct
