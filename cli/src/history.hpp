#pragma once

/// @file
/// @brief An indicator's stored releases, read from the event store.

#include <filesystem>
#include <optional>
#include <string>

#include "calendar_sheet.hpp"
#include "fxcore/calendar_event.hpp"
#include "fxstore/event_store.hpp"
#include "sheet.hpp"

namespace fxcli {

/// @brief The folder for this program's data: `$XDG_DATA_HOME/fxdesk`, or
/// `~/.local/share/fxdesk` when that variable is unset or not an absolute path. Throws
/// std::runtime_error when neither can be found.
[[nodiscard]] std::filesystem::path user_data_folder();

/// @brief The store of real releases, and the one the offline demo source fills with its own.
inline constexpr const char* store_file_name = "events.sqlite";
inline constexpr const char* demo_store_file_name = "demo-events.sqlite";

/// @brief One `history` command.
struct HistoryRequest {
  fxcore::EventSource source = fxcore::EventSource::forex_factory;
  std::string currency;
  std::string name;
  /// @brief The store file; absent for the one in the user's data folder.
  std::optional<std::filesystem::path> store_file;
  /// @brief Read the demo source's store (in the data folder, unless `store_file` is given),
  /// filled with the demo's past releases when it is new.
  bool demo = false;
  /// @brief Zones for the times shown; the filters of a view are not used.
  CalendarView view;
};

/// @brief The event store `request` reads, opened (and checked) once for the whole command: the
/// demo source's store is filled with the demo's past releases when it is new, and a repair
/// made on opening is reported on standard error. Throws `fxstore::StoreError` when the store
/// cannot be opened, and `UsageError` when a file named with --db is no store or its folder is
/// missing.
[[nodiscard]] fxstore::EventStore open_history_store(const HistoryRequest& request);

/// @brief The stored releases of `request`'s indicator in `store`, oldest first, with the
/// fields of `calendar_sheet` plus "surprise" (actual minus forecast, absent unless both are
/// numbers).
[[nodiscard]] Sheet read_history(const fxstore::EventStore& store, const HistoryRequest& request);

/// @brief The rows of an empty history, for a command that failed.
[[nodiscard]] Sheet empty_history(const CalendarView& view);

}  // namespace fxcli
