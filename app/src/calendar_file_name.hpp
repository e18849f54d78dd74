#pragma once

/// @file
/// @brief The CSV file names of the Forex Factory client, for exports into a chosen folder.

#include <string>
#include <string_view>

#include "kelo/record_table.hpp"

namespace fxdesk {

/// @brief The name the client gives a calendar CSV file: "<first Date> - <label> KELO Data.csv",
/// with "/", "\" and NUL in the date written as "-". Throws `kelo::EmptyExportError` for a table
/// without rows and `fxcore::ArgumentTypeError` when the first "Date" is not a text.
std::string calendar_file_name(const kelo::RecordTable& table, std::string_view label);

/// @brief The name the client gives the news list's CSV file.
inline constexpr std::string_view news_file_name = "KELO News Stories.csv";

}  // namespace fxdesk
