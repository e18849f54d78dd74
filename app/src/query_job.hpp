#pragma once

/// @file
/// @brief The body of every table query the window runs off the UI thread.

#include <QString>

#include <functional>

#include "kelo/record_table.hpp"
#include "records_panel.hpp"

namespace fxdesk {

/// @brief Runs `query` on the calling (worker) thread and reports it: the table, the time taken,
/// the lines the libraries printed meanwhile (attributed to `area`), or the error it raised.
/// Never throws.
QueryOutcome run_table_query(const QString& area, const QString& what,
                             const std::function<kelo::RecordTable()>& query);

}  // namespace fxdesk
