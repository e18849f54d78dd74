#pragma once

// Looking for damage in a store: a cheap look on every opening, the full check on request or
// when the cheap one finds something.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite.hpp"

namespace fxstore::detail {

/// The tables of our layouts, in the order rows are copied.
inline constexpr std::string_view store_tables[] = {"events", "revisions", "looked_at"};

/// The first problem a cheap look finds: the schema read, both ends of every table and index of
/// ours reached, the file as long as its pages. Reads a few pages, whatever the store's size.
/// Nothing when it finds none.
[[nodiscard]] std::optional<std::string> quick_problem(const Connection& connection,
                                                       const std::filesystem::path& path);

/// What the full integrity check finds, at most `limit` problems; empty when the file is sound.
[[nodiscard]] std::vector<std::string> full_check(const Connection& connection, int limit = 20);

/// True when every row of our tables can be read without the indexes.
[[nodiscard]] bool tables_readable(const Connection& connection);

/// True when `table` exists in the file.
[[nodiscard]] bool has_table(const Connection& connection, std::string_view table);

/// `name` as an SQL identifier.
[[nodiscard]] std::string sql_name(std::string_view name);

}  // namespace fxstore::detail
