/*
 * Pairs each event read from the table with at most one embedded event and copies over what the
 * table lacks. fill_from_embedded_state indexes the embedded events by id and by currency with
 * name, picks a match for each table event in order, and marks it in `paired` so that it is not
 * used twice. fill then completes the event field by field, with helpers that translate impact,
 * outcome and figures. Table events without a match stay as they were.
 */
#include "embedded_fill.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>

#include "ascii.hpp"
#include "calendar_event_fields.hpp"
#include "figure_text.hpp"
#include "normalisers.hpp"

namespace kelo::detail {
namespace {

using fxcore::CalendarEvent;
using fxcore::Impact;

bool contains_lower(std::string_view text, std::string_view lower_word) {
  if (lower_word.size() > text.size())
    return false;
  for (std::size_t at = 0; at + lower_word.size() <= text.size(); ++at)
    if (fxcore::ascii::equals_lower(text.substr(at, lower_word.size()), lower_word))
      return true;
  return false;
}

// The class decides first, then the name, then the title, each tried against all four marks before
// the next is looked at. "icon--ff-impact-red" contains "impact-red" and gives high even if the
// name says otherwise.
Impact embedded_impact(const EmbeddedEvent& event) {
  struct Mark {
    std::string_view class_word;
    std::string_view name_word;
    Impact impact;
  };
  static constexpr std::array<Mark, 4> marks = {
      Mark{"impact-red", "high", Impact::high},
      Mark{"impact-ora", "med", Impact::medium},
      Mark{"impact-yel", "low", Impact::low},
      Mark{"impact-gra", "non", Impact::non_economic},
  };
  for (const Mark& mark : marks)
    if (contains_lower(event.impact_class, mark.class_word))
      return mark.impact;
  for (const std::string& name : {event.impact_name, event.impact_title})
    for (const Mark& mark : marks)
      if (fxcore::ascii::starts_with_lower(name, mark.name_word))
        return mark.impact;
  if (fxcore::ascii::starts_with_lower(event.impact_name, "holiday"))
    return Impact::non_economic;
  return Impact::unknown;
}

fxcore::Outcome embedded_outcome(std::string_view text) {
  if (fxcore::ascii::equals_lower(text, "better"))
    return fxcore::Outcome::better;
  if (fxcore::ascii::equals_lower(text, "worse"))
    return fxcore::Outcome::worse;
  return fxcore::Outcome::none;
}

// A cell that was present but empty keeps its empty figure, as `had_cell` blocks the copy.
void fill_figure(fxcore::Figure& figure, bool had_cell, const std::string& embedded_text,
                 const std::string& embedded_mark) {
  if (!had_cell && figure.empty() && !embedded_text.empty())
    figure = fxcore::read_figure_text(embedded_text);
  // The embedded mark judges the embedded figure, so it is taken over only when both texts are
  // equal; a table showing another value gets no mark from here.
  if (figure.mark == fxcore::Outcome::none && !figure.empty() && figure.text == embedded_text)
    figure.mark = embedded_outcome(embedded_mark);
}

void fill(CalendarEvent& event, unsigned char cells, const EmbeddedEvent& embedded,
          std::chrono::year_month_day reference_day, std::string_view page_address) {
  if (event.id.empty())
    event.id = embedded.id;
  if (!event.date && !embedded.day_text.empty())
    event.date = read_day(embedded.day_text, reference_day);
  // Label and clock time are filled together, and only when the table had no time text. A label
  // that yields no clock time leaves time_of_day untouched.
  if (event.time_text.empty() && !embedded.time_label.empty()) {
    event.time_text = embedded.time_label;
    if (const auto clock = clock_text_to_datetime(event.time_text))
      event.time_of_day = std::chrono::hours(clock->hour) + std::chrono::minutes(clock->minute);
  }
  if (event.impact == Impact::unknown)
    event.impact = embedded_impact(embedded);
  fill_figure(event.actual, (cells & has_actual) != 0, embedded.actual,
              embedded.actual_better_worse);
  fill_figure(event.forecast, (cells & has_forecast) != 0, embedded.forecast, {});
  fill_figure(event.previous, (cells & has_previous) != 0, embedded.previous,
              embedded.revision_better_worse);
  // Runs after `previous` has been filled, so a previous figure taken from the embedded copy can
  // get its revised-from text too.
  if (event.previous_revised_from.empty() && !event.previous.empty())
    event.previous_revised_from = embedded.revision;
  // Comes last, so detail_address receives the event with the id and the other fields already
  // filled in.
  if (event.detail_url.empty())
    event.detail_url = embedded.url.empty() ? detail_address(event, page_address)
                                            : absolute_address(embedded.url, page_address);
}

// The line break keeps the parts apart: without it, "US" with "DX" and "USD" with "X" would share
// one key.
std::string name_key(std::string_view currency, std::string_view name) {
  std::string key(currency);
  key += '\n';
  key += name;
  return key;
}

}  // namespace

void fill_from_embedded_state(fxcore::CalendarEvents& events,
                              const std::vector<unsigned char>& row_cells,
                              const std::vector<EmbeddedEvent>& embedded,
                              std::chrono::year_month_day reference_day,
                              std::string_view page_address) {
  if (embedded.empty())
    return;
  // The keys are views into the strings of `embedded`, which must not change while the map is in
  // use. When an id occurs twice, emplace keeps the first.
  std::unordered_map<std::string_view, std::size_t> by_id;
  // Per currency and name, the embedded events in page order and how many are paired.
  std::unordered_map<std::string, std::pair<std::vector<std::size_t>, std::size_t>> by_name;
  for (std::size_t k = 0; k < embedded.size(); ++k) {
    if (!embedded[k].id.empty())
      by_id.emplace(embedded[k].id, k);
    by_name[name_key(embedded[k].currency, embedded[k].name)].first.push_back(k);
  }
  std::vector<bool> paired(embedded.size(), false);
  for (std::size_t e = 0; e < events.size(); ++e) {
    CalendarEvent& event = events[e];
    std::optional<std::size_t> match;
    // An event that has an id is looked up by id alone; currency and name serve only events
    // without one.
    if (!event.id.empty()) {
      if (const auto found = by_id.find(event.id); found != by_id.end() && !paired[found->second])
        match = found->second;
    } else if (const auto found = by_name.find(name_key(event.currency, event.name));
               found != by_name.end()) {
      auto& [indices, next] = found->second;
      // Steps over entries already paired by id. With indices 2, 5 and 9 and 5 taken, two events
      // of that name without ids get 2 and then 9.
      while (next < indices.size() && paired[indices[next]])
        ++next;
      if (next < indices.size())
        match = indices[next++];
    }
    if (!match)
      continue;
    paired[*match] = true;
    // `row_cells` needs an entry for each event, as the index is not checked.
    fill(event, row_cells[e], embedded[*match], reference_day, page_address);
  }
}

}  // namespace kelo::detail
