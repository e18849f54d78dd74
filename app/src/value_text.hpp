#pragma once

/// @file
/// @brief How a record's value reads in a table cell, and how it sorts.

#include <QString>
#include <QVariant>

#include "fxcore/value.hpp"

namespace fxdesk {

/// @brief The cell text of `value`: texts without surrounding white space, numbers as the CSV
/// writer writes them, lists joined by line breaks, nothing for an absent value.
QString display_text(const fxcore::Value& value);

/// @brief The key a column sorts by: numbers as numbers (so 10 follows 9), everything else by
/// its text.
QVariant sort_key(const fxcore::Value& value);

}  // namespace fxdesk
