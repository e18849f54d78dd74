#pragma once

/// @file
/// @brief The options `calendar`, `compare` and `history` share: the period subcommands, the
/// currency and impact filters and the two zones, bound to typed values.

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

#include "calendar_sheet.hpp"
#include "fxproduct/config.hpp"
#include "period.hpp"

namespace fxcli {

/// @brief What the filter and zone options read, with the settings file's defaults.
struct ViewOptions {
  std::vector<std::string> currencies;              ///< upper case, known codes only
  fxcore::Impact impact = fxcore::Impact::unknown;  ///< unknown: every impact
  bool impact_given = false;                        ///< by --impact rather than the settings file
  std::string zone;                                 ///< empty: the system's zone
  std::string page_zone;

  /// @brief The view these options give; throws `UsageError` for a date range out of bounds.
  [[nodiscard]] CalendarView view() const;
};

/// @brief What the period subcommands read; `kind` is set by the one chosen.
struct PeriodOptions {
  Period::Kind kind = Period::Kind::today;
  bool next = false;
  std::string of;
  std::string from;
  std::string to;

  /// @brief The period chosen; throws `UsageError` for a range out of bounds.
  [[nodiscard]] Period period() const;
};

/// @brief Options starting from `settings` (zone, currencies, impact).
[[nodiscard]] std::shared_ptr<ViewOptions> view_options(const fxproduct::Settings& settings);

/// @brief Adds today, tomorrow, yesterday, week, month and range under `parent`.
void add_period_commands(CLI::App& parent, const std::shared_ptr<PeriodOptions>& options);

/// @brief Adds --currency and --impact to `command`.
void add_filter_options(CLI::App& command, const std::shared_ptr<ViewOptions>& options);

/// @brief Adds --tz and --page-tz to `command`.
void add_zone_options(CLI::App& command, const std::shared_ptr<ViewOptions>& options);

/// @brief Adds --source (ff or fxstreet) bound to `source`, its default from `settings`.
void add_source_option(CLI::App& command, const std::shared_ptr<fxcore::EventSource>& source,
                       const fxproduct::Settings& settings);

}  // namespace fxcli
