#pragma once

// What the store tests share: a fresh temporary folder, and events built in one line.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

#include "../support/temporary_folder.hpp"
#include "fxcore/calendar_event.hpp"
#include "fxstore/event_store.hpp"

namespace fxstore {

// Readable failures: a change or a revision printed as its words, not as bytes.
inline void PrintTo(const Change& change, std::ostream* out) {
  *out << to_string(change.kind) << " " << change.event_key << " \"" << change.old_text
       << "\" -> \"" << change.new_text << "\" at " << change.at.time_since_epoch().count();
}
inline void PrintTo(const Revision& revision, std::ostream* out) {
  *out << revision.field << " \"" << revision.old_text << "\" -> \"" << revision.new_text
       << "\" at " << revision.at.time_since_epoch().count();
}

}  // namespace fxstore

namespace fxstore::testing {

using namespace std::chrono_literals;

/// A fresh folder under the system's temporary folder, removed with the object.
struct TemporaryFolder : fxtest::TemporaryFolder {
  TemporaryFolder() : fxtest::TemporaryFolder("fxstore") {}
};

/// A figure as a page would give it: "0.4%" reads as 0.4 with unit "%".
inline fxcore::Figure figure(std::string text) {
  fxcore::Figure result;
  if (text.empty())
    return result;
  std::size_t end = 0;
  result.value = std::stod(text, &end);
  result.unit = text.substr(end);
  result.text = std::move(text);
  return result;
}

/// A Forex Factory event of March 2026 with page id `id`.
inline fxcore::CalendarEvent event(std::string id, unsigned day, std::string name,
                                   std::string actual = "", std::string forecast = "0.2%",
                                   std::string previous = "0.1%") {
  fxcore::CalendarEvent result;
  result.source = fxcore::EventSource::forex_factory;
  result.id = std::move(id);
  result.date = 2026y / std::chrono::March / std::chrono::day{day};
  result.time_of_day = 8h + 30min;
  result.time_text = "8:30am";
  result.currency = "USD";
  result.country_code = "US";
  result.name = std::move(name);
  result.impact = fxcore::Impact::high;
  result.actual = figure(std::move(actual));
  result.forecast = figure(std::move(forecast));
  result.previous = figure(std::move(previous));
  return result;
}

inline std::chrono::sys_seconds at(std::chrono::hours hour, std::chrono::minutes minute = 0min) {
  return std::chrono::sys_seconds{std::chrono::sys_days{2026y / std::chrono::March / 11} + hour +
                                  minute};
}

}  // namespace fxstore::testing
