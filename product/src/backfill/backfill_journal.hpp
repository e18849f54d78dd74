#pragma once

// The record of the months a backfill stored, kept in a small text file beside the store: one
// line "pending <source> <YYYY-MM> <stamp>" just before a month's save and one "done ..." once
// the save is committed, the stamp being the time the save was stamped with. A run killed
// between the two leaves a pending line; the store itself then tells whether the save was
// committed (its events carry the stamp). Lines the program cannot read are ignored, so a line
// cut short by a kill costs at most one page fetched again.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "fxproduct/backfill.hpp"
#include "fxstore/event_store.hpp"

namespace fxproduct::detail {

class BackfillJournal {
 public:
  /// Reads the record at `path`; a missing file is an empty record.
  explicit BackfillJournal(std::filesystem::path path);

  /// Whether a backfill saved `page` after its month had settled; `store` (opened only when
  /// needed) confirms a save that has no "done" line.
  [[nodiscard]] bool stored_completely(const BackfillPage& page,
                                       const std::filesystem::path& store) const;

  /// Appends the line before `page`'s save stamped `stamp`, and the one after it. Throws
  /// std::runtime_error when the file cannot be written.
  void begin(const BackfillPage& page, std::chrono::sys_seconds stamp);
  void finish(const BackfillPage& page, std::chrono::sys_seconds stamp);

 private:
  struct Marks {
    std::optional<std::chrono::sys_seconds> pending;
    std::optional<std::chrono::sys_seconds> done;
  };
  using Key = std::pair<fxcore::EventSource, int>;  // source, months since year 0

  void append(std::string_view word, const BackfillPage& page, std::chrono::sys_seconds stamp);

  std::filesystem::path path_;
  std::map<Key, Marks> marks_;
};

/// Whether a save stamped `stamp` came late enough for `month`'s releases to be final: two days
/// after the month ended.
[[nodiscard]] bool settled(std::chrono::year_month month, std::chrono::sys_seconds stamp);

/// The days of `page`'s month, as the store keeps them.
[[nodiscard]] fxstore::Period month_period(const BackfillPage& page);

}  // namespace fxproduct::detail
