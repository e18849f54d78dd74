#pragma once

/// @file
/// @brief `fxdesk backfill --from YYYY-MM --to YYYY-MM`: past months of the calendars into the
/// event store, at a stated cost, resumable.

#include <string>

#include "command.hpp"
#include "fxproduct/backfill.hpp"

namespace fxcli {

/// @brief Registers `backfill` on `line`.
void add_backfill_command(CommandLine& line);

/// @brief The progress line on a terminal: "[#####.....] 12/24 pages, 1 failed, about 30 s
/// left", `width` marks wide.
[[nodiscard]] std::string progress_bar(const fxproduct::BackfillProgress& progress,
                                       std::size_t width = 20);

/// @brief The summary's fields and columns (pages, stored, failed, stored_already, events,
/// seconds, failed_pages), without rows.
[[nodiscard]] Sheet summary_sheet();
/// @brief The summary of `report` as one row.
[[nodiscard]] Sheet summary_sheet(const fxproduct::BackfillReport& report);

/// @brief The one-line summary: "Backfill: 22 pages stored (18230 events), 2 failed, 12 stored
/// already, in 41 s".
[[nodiscard]] std::string summary_line(const fxproduct::BackfillReport& report);

}  // namespace fxcli
