#pragma once

// The calendar widget's table rows turned into `WidgetEvent`s.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "brellin/brellin.hpp"
#include "widget_datetime.hpp"

namespace brellin {

/// The events of a widget page, in page order: one per row whose own class names include
/// "fxit-eventrow" and whose currency cell reads exactly one of `currencies`. A row's date comes
/// from the last non-empty "fxst-td-date" cell at or above it, with the row's time (00:00 for
/// "n/a", "24h" or none), in the year that puts it nearest to `reference_date`. Each unreadable
/// date prints one "Error parsing datetime: " line and leaves "date" empty.
WidgetEvents parse_widget_rows(std::string_view html, const std::vector<std::string>& currencies,
                               std::chrono::year_month_day reference_date);
/// The same for a page the caller hands over: the tree takes it without a copy.
WidgetEvents parse_widget_rows(std::string&& html, const std::vector<std::string>& currencies,
                               std::chrono::year_month_day reference_date);

/// Prints the "Error parsing datetime: " line of a row whose `date` and `time` cannot be read
/// (a huge date is cut short in it).
void print_datetime_error(const CarriedDate& date, std::string_view time,
                          const DateTimeTextError& error);

}  // namespace brellin
