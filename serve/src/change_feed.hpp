#pragma once

/// @file
/// @brief `ChangeFeed`: the event store's change log as a sequence with cursors, so that a
/// client that was away (or dropped its stream) catches up exactly: nothing lost, nothing twice.
///
/// The store stamps each change with the second it saw it and keeps them in the order seen. A
/// cursor names one change as "<unix seconds>-<n>": the n-th change (from 1) of that second.
/// Changes later seen in that same second get higher numbers, so a cursor stays valid.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fxstore/change.hpp"

namespace fxstore {
class EventStore;
}

namespace fxserve {

/// @brief A position in the change log.
struct Cursor {
  std::chrono::sys_seconds at{};
  std::size_t count = 0;  ///< changes of second `at` at or before the position

  friend auto operator<=>(const Cursor&, const Cursor&) = default;
};

/// @brief "1765893600-3".
[[nodiscard]] std::string to_string(const Cursor& cursor);
/// @brief A cursor as `to_string` writes it, or a position at the start of a second given as
/// Unix seconds ("1765893600") or a UTC time ("2026-12-16T14:00:00Z"); nothing for another text.
[[nodiscard]] std::optional<Cursor> parse_cursor(std::string_view text);

/// @brief One change with its cursor.
struct FeedItem {
  Cursor cursor;
  fxstore::Change change;
};

/// @brief Reads new changes from one store connection. Used from one thread.
class ChangeFeed {
 public:
  /// @brief A feed whose first `unread` reports the changes seen after `start`.
  ChangeFeed(const fxstore::EventStore& store, Cursor start);
  /// @brief A feed whose first `unread` reports the changes seen after every change the store
  /// holds of `now` and later: those already there are history, even when logged in the very
  /// second the feed starts.
  [[nodiscard]] static ChangeFeed from_now(const fxstore::EventStore& store,
                                           std::chrono::sys_seconds now);

  /// @brief The changes seen after the feed's position, in order. The position stays until
  /// `mark_read`, so that changes whose sending failed are read again.
  [[nodiscard]] std::vector<FeedItem> unread() const;
  /// @brief Moves the feed's position to `cursor` (the last item `unread` gave, once sent).
  void mark_read(const Cursor& cursor) noexcept { position_ = cursor; }
  /// @brief Up to `limit` changes after `after`, not beyond the feed's position (so that what a
  /// catching-up client reads and what `unread` brings next never overlap).
  [[nodiscard]] std::vector<FeedItem> after(const Cursor& after, std::size_t limit) const;
  /// @brief The position of the last change read.
  [[nodiscard]] const Cursor& position() const noexcept { return position_; }

 private:
  [[nodiscard]] std::vector<FeedItem> read_after(const Cursor& after, std::size_t limit,
                                                 std::optional<Cursor> up_to) const;

  const fxstore::EventStore& store_;
  Cursor position_;
};

}  // namespace fxserve
