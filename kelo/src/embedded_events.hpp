#pragma once

// The calendar's own copy of its events, embedded in the page as a script:
//   window.calendarComponentStates[1] = { days: [ { date: "...", events: [ {...}, ... ] } ] };
// It is JavaScript, not strict JSON (unquoted keys, single quotes, escaped slashes, trailing
// commas). The reader here takes what the table does not show on a page as the site sends it:
// what a revised figure was revised from, the detail address, the event id.
//
// The reader is linear in the text and bounded: values nest at most `kMaxEmbeddedNesting`
// deep, and a text that breaks the grammar anywhere gives nothing at all (the table alone is
// read then), never a partial list.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "html/document.hpp"

namespace kelo::detail {

/// How deep objects and arrays may nest in an embedded state before it counts as broken.
inline constexpr std::size_t kMaxEmbeddedNesting = 32;

/// One event of the embedded state; each member the text the state gives (numbers as written),
/// empty when absent.
struct EmbeddedEvent {
  std::string id;
  std::string name;
  std::string currency;
  std::string impact_class;  // "icon--ff-impact-red"
  std::string impact_name;   // "high"
  std::string impact_title;  // "High Impact Expected"
  std::string time_label;    // "8:30am", "All Day", "Tentative"
  std::string actual;
  std::string forecast;
  std::string previous;
  std::string revision;  // what the previous figure was revised from
  std::string actual_better_worse;
  std::string revision_better_worse;
  std::string url;       // the detail address, often relative
  std::string day_text;  // the date line of the event's day ("Tue <span>Apr 8</span>")
};

/// The events of every `calendarComponentStates[...] = {...}` assignment in `script`, in order;
/// empty when there is none or any of them is broken.
[[nodiscard]] std::vector<EmbeddedEvent> read_embedded_events(std::string_view script);

/// The same for every script element of a page.
[[nodiscard]] std::vector<EmbeddedEvent> read_embedded_events(const fxcore::html::Document& soup);

}  // namespace kelo::detail
