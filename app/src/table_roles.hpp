#pragma once

/// @file
/// @brief The data roles every table model of the window answers, so that one filter proxy and
/// one panel serve them all.

#include <Qt>

namespace fxdesk::table_role {

/// @brief What a column sorts by: a number where the cell is one, else its text.
inline constexpr int sort = Qt::UserRole + 1;
/// @brief On any cell: the lower-cased text of the whole row, for the text filter.
inline constexpr int row_text = Qt::UserRole + 2;
/// @brief On any cell: the row's currency ("" where the table has none).
inline constexpr int currency = Qt::UserRole + 3;
/// @brief On any cell: the row's `fxcore::Impact` as an int; nothing where the table has none.
inline constexpr int impact = Qt::UserRole + 4;

}  // namespace fxdesk::table_role
