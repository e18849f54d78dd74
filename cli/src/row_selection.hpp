#pragma once

/// @file
/// @brief `RowSelection`: which rows and fields of a result are printed, and in which order
/// (`--fields`, `--sort`, `--limit`, `--since`).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sheet.hpp"

namespace fxcli {

/// @brief What the user asked to see of a result.
struct RowSelection {
  /// @brief The fields to print, in this order; empty for all of them.
  std::vector<std::string> fields;
  /// @brief The field rows are sorted by (absent values last); empty to keep the order.
  std::string sort_field;
  bool descending = false;
  /// @brief Print at most this many rows (after sorting).
  std::optional<std::size_t> limit;
  /// @brief Keep rows from this day ("YYYY-MM-DD", compared with "date") or this instant
  /// ("YYYY-MM-DDTHH:MM:SSZ", compared with "instant") on; rows without that field go.
  std::string since;
};

/// @brief Throws `UsageError` when `selection` names a field `fields` does not hold, or asks
/// for a since its rows cannot be compared with.
void check_selection(const RowSelection& selection, const std::vector<std::string>& fields);

/// @brief `sheet` as `selection` asks. The terminal table shows the chosen fields, each under
/// its column's heading where the sheet's table has one.
[[nodiscard]] Sheet selected(Sheet sheet, const RowSelection& selection);

/// @brief Reads a `--sort` word, "FIELD" or "FIELD:desc" (also ":asc").
[[nodiscard]] RowSelection sort_order(RowSelection selection, const std::string& word);

}  // namespace fxcli
