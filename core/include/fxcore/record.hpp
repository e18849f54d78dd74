#pragma once

/// @file
/// @brief `Record`: an insertion-ordered map from column name to `Value`.

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fxcore/value.hpp"

namespace fxcore {

/// @brief A key was looked up that the record does not hold.
class [[gnu::visibility("default")]] MissingKeyError : public std::out_of_range {
 public:
  /// @brief Builds the error for the missing `key`.
  explicit MissingKeyError(std::string_view key)
      : std::out_of_range("missing key: \"" + std::string(key) + "\""), key_(key) {}
  /// @brief The key that was not found.
  const std::string& key() const noexcept {
    return key_;
  }

 private:
  std::string key_;
};

/// @brief An insertion-ordered map from column name to value.
///
/// Keys keep the order in which they were first inserted; that order is the column order of
/// tables and CSV files. Records are small (a handful of keys), so lookups scan linearly.
class Record {
 public:
  /// @brief One key with its value.
  using Entry = std::pair<std::string, Value>;
  using const_iterator = std::vector<Entry>::const_iterator;

  /// @brief An empty record.
  Record() = default;
  /// @brief A record with the given entries in order; a repeated key keeps its first place and
  /// takes the later value.
  Record(std::initializer_list<Entry> entries) {
    entries_.reserve(entries.size());
    for (const auto& [key, value] : entries)
      set(key, value);
  }

  /// @brief Makes room for `count` keys at once, so that setting them grows nothing.
  void reserve(std::size_t count) { entries_.reserve(count); }

  /// @brief Sets `key` to `value`: in place if present, appended otherwise.
  void set(std::string_view key, Value value) {
    if (Value* existing = find(key)) {
      *existing = std::move(value);
    } else {
      entries_.emplace_back(std::string(key), std::move(value));
    }
  }

  /// @brief The value of `key`, appended as absent if missing.
  Value& operator[](std::string_view key) {
    if (Value* existing = find(key))
      return *existing;
    return entries_.emplace_back(std::string(key), Value{}).second;
  }

  /// @brief The value of `key`; throws `MissingKeyError` when missing.
  const Value& at(std::string_view key) const {
    if (const Value* existing = find(key))
      return *existing;
    throw MissingKeyError(key);
  }
  /// @brief The value of `key`; throws `MissingKeyError` when missing.
  Value& at(std::string_view key) {
    if (Value* existing = find(key))
      return *existing;
    throw MissingKeyError(key);
  }

  /// @brief Pointer to the value of `key`, or null.
  const Value* find(std::string_view key) const noexcept {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [key](const Entry& entry) { return entry.first == key; });
    return it == entries_.end() ? nullptr : &it->second;
  }
  /// @brief Pointer to the value of `key`, or null.
  Value* find(std::string_view key) noexcept {
    return const_cast<Value*>(std::as_const(*this).find(key));
  }
  /// @brief Whether `key` is present.
  bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }

  /// @brief Number of keys.
  std::size_t size() const noexcept { return entries_.size(); }
  /// @brief Whether the record holds no key.
  bool empty() const noexcept { return entries_.empty(); }
  /// @brief Entries in insertion order.
  const_iterator begin() const noexcept { return entries_.begin(); }
  const_iterator end() const noexcept { return entries_.end(); }

  /// @brief Same keys with equal values; the order of the keys does not matter.
  friend bool operator==(const Record& left, const Record& right) {
    if (left.size() != right.size())
      return false;
    return std::all_of(left.begin(), left.end(), [&right](const Entry& entry) {
      const Value* other = right.find(entry.first);
      return other != nullptr && *other == entry.second;
    });
  }

  /// @brief Readable form for tests and logs: {"Date": "Mon Jan 6", "Actual": 0.3}.
  friend std::ostream& operator<<(std::ostream& out, const Record& record) {
    out << '{';
    const char* separator = "";
    for (const auto& [key, value] : record) {
      out << separator << '"' << key << "\": " << value;
      separator = ", ";
    }
    return out << '}';
  }

 private:
  std::vector<Entry> entries_;
};

/// @brief A list of records, in order.
using Records = std::vector<Record>;

}  // namespace fxcore
