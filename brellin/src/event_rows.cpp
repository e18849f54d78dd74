/*
 * Turns the rows of a widget page into events. A walk over the table hands rows to RowReading
 * together with the date carried down to them, and RowReading adds one event per call. Date and
 * time texts are read as one and placed in the year nearest the reference date. A date that cannot
 * be read costs the event only that value: a line is printed and the row's other fields are still
 * kept.
 */
#include "event_rows.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <span>

#include "ascii.hpp"
#include "console.hpp"
#include "html/document.hpp"
#include "html/table_rows.hpp"
#include "whitespace.hpp"
#include "widget_datetime.hpp"
#include "widget_walk.hpp"

namespace brellin {
namespace {

// `datetime_str` as it goes into a message: cut short (at a character boundary) when a page
// holds an absurdly long date, since the line is printed again for every row below it.
std::string shown_in_message(std::string_view date, std::string_view time) {
  constexpr std::size_t longest_shown = 256;
  // One byte more than the limit is copied, so a size above 256 shows that something was left out.
  // A 300-byte date gives 257 bytes here, and the time is then not appended at all.
  std::string shown(date.substr(0, longest_shown + 1));
  if (shown.size() <= longest_shown)
    shown.append(" ").append(time.substr(0, longest_shown + 1));
  if (shown.size() <= longest_shown)
    return shown;
  // The byte at `cut` is the first one dropped. While it is a UTF-8 continuation byte (10xxxxxx),
  // the cut would split a character, so it moves back to that character's first byte and the whole
  // character goes.
  std::size_t cut = longest_shown;
  while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0u) == 0x80u)
    --cut;
  shown.resize(cut);
  return shown + "...";
}

using detail::actual_cell;
using detail::consensus_cell;
using detail::previous_cell;
using detail::time_cell;
using fxcore::html::Document;
using fxcore::html::Element;

// Words outside this list, such as "Tentative", go on to the reader as they are, fail its pattern
// and leave the date empty.
bool is_midnight_word(std::string_view time) {
  constexpr std::array<std::string_view, 2> words = {"n/a", "24h"};
  return time.empty() || std::any_of(words.begin(), words.end(), [time](std::string_view word) {
           return fxcore::ascii::equals_lower(time, word);
         });
}

// The row's "date" value; empty when there is no carried date or it cannot be read.
std::string formatted_datetime(const CarriedDate& current_date, std::string_view time_str,
                               std::chrono::year_month_day reference_date) {
  // Leaving before any read keeps rows above the first date from printing an error line each.
  if (current_date.text().empty())
    return {};
  // Such events count as starting at midnight.
  const std::string_view time = is_midnight_word(time_str) ? "00:00" : time_str;
  // Both calls can throw: read_with when the text does not match the pattern,
  // format_in_nearest_year when the chosen year lacks the day, as with 29 February near 2025.
  try {
    return format_in_nearest_year(current_date.read_with(time), reference_date);
  } catch (const DateTimeTextError& error) {
    print_datetime_error(current_date, time, error);
    return {};
  }
}

// The rows as the specified `WidgetEvent`s: texts as the page writes them, the date written out.
class RowReading {
 public:
  explicit RowReading(std::chrono::year_month_day reference_date)
      : reference_date_(reference_date) {}

  void event_row(const detail::EventRow& row, std::string currency,
                 const CarriedDate& current_date) {
    const Element flag = row.flag;
    WidgetEvent event;
    event.set("date", formatted_datetime(current_date, row.texts.of(row.cells[time_cell]),
                                         reference_date_));
    event.set("currency", std::move(currency));
    // The country name comes from the flag's title attribute and the code from its text; a row
    // without a flag gets an empty name.
    event.set("country", std::string(flag ? flag.attribute("title").value_or("") : ""));
    event.set("country_code", row.text_of(flag));
    event.set("event", row.text_of(row.event_link));
    event.set("actual", row.text_of(row.cells[actual_cell]));
    event.set("consensus", row.text_of(row.cells[consensus_cell]));
    event.set("previous", row.text_of(row.cells[previous_cell]));
    events_.push_back(std::move(event));
  }

  // Moves the events out, so it can be called only on an expiring reading, once the walk is done.
  [[nodiscard]] WidgetEvents take() && { return std::move(events_); }

 private:
  std::chrono::year_month_day reference_date_;
  WidgetEvents events_;
};

WidgetEvents rows_of(const Document& document, const std::vector<std::string>& currencies,
                     std::chrono::year_month_day reference_date) {
  RowReading reading(reference_date);
  detail::walk_widget_rows(document, currencies, reading);
  return std::move(reading).take();
}

}  // namespace

void print_datetime_error(const CarriedDate& date, std::string_view time,
                          const DateTimeTextError& error) {
  fxcore::print_line("Error parsing datetime: " + shown_in_message(date.text(), time) + ", " +
                     error.what());
}

WidgetEvents parse_widget_rows(std::string_view html, const std::vector<std::string>& currencies,
                               std::chrono::year_month_day reference_date) {
  return rows_of(Document(html), currencies, reference_date);
}

// `html` has a name and so counts as an lvalue here; without std::move the page would not be
// handed over to the document.
WidgetEvents parse_widget_rows(std::string&& html, const std::vector<std::string>& currencies,
                               std::chrono::year_month_day reference_date) {
  return rows_of(Document(std::move(html)), currencies, reference_date);
}

}  // namespace brellin
