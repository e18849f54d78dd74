/*
 * Numbers the changes of the store's log and turns those numbers to text and back. read_after does
 * the numbering: it counts the changes of each second as the store returns them, so a cursor keeps
 * its meaning only while the store returns them in the same order. unread and after are two
 * windows on it that meet at position_: one starts there, the other ends there.
 */
#include "change_feed.hpp"

#include <charconv>
#include <cstdio>

#include "fxstore/event_store.hpp"

namespace fxserve {
namespace {

std::optional<long long> whole_number(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the check of end is what refuses
  // "12x".
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
    return std::nullopt;
  return value;
}

std::optional<std::chrono::sys_seconds> utc_time(std::string_view text) {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  char zulu = 0;
  // sscanf needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  if (text.size() != 20 ||
      std::sscanf(copy.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute,
                  &second, &zulu) != 7 ||
      zulu != 'Z')
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                         std::chrono::day{day}};
  if (!date.ok() || hour > 23 || minute > 59 || second > 59 || hour < 0 || minute < 0 || second < 0)
    return std::nullopt;
  const std::chrono::sys_seconds at = std::chrono::sys_days{date} + std::chrono::hours{hour} +
                                      std::chrono::minutes{minute} + std::chrono::seconds{second};
  // A cursor counts from 1970, as the cursors this service writes do.
  if (at.time_since_epoch().count() < 0)
    return std::nullopt;
  return at;
}

}  // namespace

std::string to_string(const Cursor& cursor) {
  return std::to_string(cursor.at.time_since_epoch().count()) + "-" + std::to_string(cursor.count);
}

std::optional<Cursor> parse_cursor(std::string_view text) {
  // Tried first because a UTC time holds dashes too: split at its first dash, it would be refused
  // as a cursor.
  if (const auto at = utc_time(text))
    return Cursor{*at, 0};
  const auto dash = text.find('-');
  // Without a dash, find gives npos and substr takes the whole text.
  const auto seconds = whole_number(text.substr(0, dash));
  if (!seconds || *seconds > 253'402'300'799)  // 9999-12-31
    return std::nullopt;
  Cursor cursor{std::chrono::sys_seconds{std::chrono::seconds{*seconds}}, 0};
  if (dash != std::string_view::npos) {
    const auto count = whole_number(text.substr(dash + 1));
    if (!count)
      return std::nullopt;
    cursor.count = static_cast<std::size_t>(*count);
  }
  return cursor;
}

ChangeFeed::ChangeFeed(const fxstore::EventStore& store, Cursor start)
    : store_(store), position_(start) {}

ChangeFeed ChangeFeed::from_now(const fxstore::EventStore& store, std::chrono::sys_seconds now) {
  ChangeFeed feed(store, Cursor{now, 0});
  // With nothing held, the position stays at count 0, so a change logged later in this same second
  // is still reported.
  if (const std::vector<FeedItem> held = feed.unread(); !held.empty())
    feed.mark_read(held.back().cursor);
  return feed;
}

std::vector<FeedItem> ChangeFeed::read_after(const Cursor& after, std::size_t limit,
                                             std::optional<Cursor> up_to) const {
  std::vector<FeedItem> items;
  // Counting restarts at 0 even when after.count is higher, since the store is asked for the whole
  // second. For after 100-2, changes at 100, 100, 100 and 101 become 100-1 to 100-3 and 101-1; the
  // first two are skipped.
  Cursor cursor{after.at, 0};
  for (fxstore::Change& change : store_.changes_since(after.at)) {
    if (change.at == cursor.at) {
      ++cursor.count;
    } else {
      cursor.at = change.at;
      cursor.count = 1;
    }
    if (cursor <= after)
      continue;
    // Cursors only grow along the log, so the first one past up_to ends the walk.
    if ((up_to && cursor > *up_to) || items.size() >= limit)
      break;
    items.push_back({cursor, std::move(change)});
  }
  return items;
}

std::vector<FeedItem> ChangeFeed::unread() const {
  return read_after(position_, static_cast<std::size_t>(-1), std::nullopt);
}

std::vector<FeedItem> ChangeFeed::after(const Cursor& after, std::size_t limit) const {
  return read_after(after, limit, position_);
}

}  // namespace fxserve
