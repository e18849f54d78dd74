#pragma once

/// @file
/// @brief `Sheet`: what a command prints, before it is written in one of the output formats.

#include <string>
#include <vector>

#include "fxcore/record.hpp"

namespace fxcli {

/// @brief One column of the terminal table: which field it shows, under which heading, and
/// which field (if any) chooses its colour.
struct TableColumn {
  std::string field;
  std::string heading;
  /// @brief A field whose text ("high", "medium", "better", "worse", "disagree", "one_site",
  /// ...) picks the colour of
  /// this column's cells on a colour terminal; empty for none.
  std::string colour_field;
};

/// @brief The rows a command produces, every row with the same fields in the same order (the
/// stable names of CSV headers and JSON members), plus how the terminal table shows them.
struct Sheet {
  /// @brief The field names, in order; every row holds exactly these.
  std::vector<std::string> fields;
  fxcore::Records rows;
  /// @brief The columns of the terminal table, a readable subset of the fields.
  std::vector<TableColumn> table;
};

/// @brief `text` as a cell: absent when empty, so that no format shows a made-up value.
[[nodiscard]] inline fxcore::Value text_or_absent(const std::string& text) {
  return text.empty() ? fxcore::Value() : fxcore::Value(text);
}

}  // namespace fxcli
