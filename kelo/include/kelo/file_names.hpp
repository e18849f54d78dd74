#pragma once

/// @file
/// @brief The names of the CSV files the Forex Factory client writes, for programs that write
/// the same tables somewhere else (an export into a folder the user picks).

#include <string>
#include <string_view>

#include "kelo/export.hpp"
#include "kelo/record_table.hpp"

namespace kelo {

/// @brief The period label of the day queries, as it appears in their CSV file names.
inline constexpr std::string_view daily_label = "Daily";
/// @brief The period label of the week queries.
inline constexpr std::string_view weekly_label = "Weekly";
/// @brief The period label of the month queries.
inline constexpr std::string_view monthly_label = "Monthly";

/// @brief The file the news stories are written to in table mode.
inline constexpr std::string_view news_stories_file_name = "KELO News Stories.csv";

/// @brief The calendar CSV file name for a first "Date" text and a period label:
/// "<first_date> - <data_type> KELO Data.csv". The date comes from a remote page, so "/", "\"
/// and NUL in it are written as "-": the name never leads into another folder.
[[nodiscard]] KELO_API std::string calendar_file_name(std::string_view first_date,
                                                      std::string_view data_type);

/// @brief The name the client gives `table` when it writes it for `data_type`, from the text of
/// the first row's "Date". Throws `EmptyExportError` for a table without rows,
/// `MissingKeyError` without a "Date" column and `ArgumentTypeError` when that cell is not text.
[[nodiscard]] KELO_API std::string calendar_file_name(const RecordTable& table,
                                                      std::string_view data_type);

}  // namespace kelo
