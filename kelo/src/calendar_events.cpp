// Rich events from a calendar page: the rows the event records are made of, by the same walk
// (calendar_walk.hpp), read with everything the page says about each event, and completed from
// the page's embedded copy of its events where the table does not say it.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calendar_event_fields.hpp"
#include "calendar_events_reader.hpp"
#include "calendar_table.hpp"
#include "calendar_walk.hpp"
#include "cell_memo.hpp"
#include "cell_words.hpp"
#include "embedded_events.hpp"
#include "embedded_fill.hpp"
#include "figure_text.hpp"
#include "kelo/calendar_events.hpp"
#include "normalisers.hpp"

namespace kelo {
namespace detail {
namespace {

using fxcore::CalendarEvent;
using fxcore::html::Element;

// The page's time text with the clock time it names, if it names one.
struct TimeReading {
  std::string text;
  std::optional<std::chrono::minutes> clock;
};

TimeReading read_time(std::string text) {
  TimeReading time{std::move(text), std::nullopt};
  if (const auto clock = clock_text_to_datetime(time.text))
    time.clock = std::chrono::hours(clock->hour) + std::chrono::minutes(clock->minute);
  return time;
}

// A time text is a few characters. Carried down the rows below it, a huge one would be copied
// into each of them, so what is carried is cut short (at a character boundary); the row that
// holds it keeps it whole.
TimeReading carried(const TimeReading& time) {
  constexpr std::size_t longest_carried = 64;
  if (time.text.size() <= longest_carried)
    return time;
  std::size_t cut = longest_carried;
  while (cut > 0 && (static_cast<unsigned char>(time.text[cut]) & 0xC0u) == 0x80u)
    --cut;
  return TimeReading{time.text.substr(0, cut), time.clock};
}

std::string row_id(const Element& row) {
  for (const std::string_view name : {"data-event-id", "data-eventid"}) {
    if (const auto id = row.attribute(name))
      return std::string(*id);
  }
  return {};
}

std::string detail_link(const Element& cell, std::string_view page_address) {
  for (const Element& link : cell.find_all("a")) {
    if (const auto href = link.attribute("href"); href && !href->empty())
      return absolute_address(*href, page_address);
  }
  return {};
}

// The rich events, read from the shared walk with everything the row says.
class EventReading {
 public:
  static constexpr unsigned impact_mark = 1;
  static constexpr unsigned detail_mark = 2;
  static constexpr unsigned kMarks = 2;

  EventReading(std::chrono::year_month_day reference_day, std::string_view page_address)
      : reference_day_(reference_day), page_address_(page_address) {}

  void begin_row() {
    event_ = CalendarEvent{};
    time_.reset();
    cells_ = 0;
    impact_cell_.reset();
    detail_cell_.reset();
  }
  // The last impact and detail cells of a row decide; they are read once the row is kept.
  [[nodiscard]] unsigned mark_of(const Element& cell) const {
    // The class attribute is looked into before it is split: most cells are neither.
    const std::string_view classes = cell.attribute("class").value_or("");
    if (classes.find("calendar__impact") != std::string_view::npos &&
        cell.has_class("calendar__impact"))
      return impact_mark;
    if (classes.find("calendar__detail") != std::string_view::npos &&
        cell.has_class("calendar__detail"))
      return detail_mark;
    return 0;
  }
  void marked(unsigned kind, const CellInRow& cell) {
    (kind == impact_mark ? impact_cell_ : detail_cell_) = cell;
  }
  void name(std::string text) { event_.name = std::move(text); }
  void date(const CellInRow& cell) {
    last_day_ = days_.of(cell, [&](const Element&) { return read_day(cell.text, reference_day_); });
    seen_date_ = true;
  }
  void time(const CellInRow& cell) {
    time_ = times_.of(cell, [&](const Element&) { return read_time(std::string(cell.text)); });
    last_time_ = carried(*time_);
  }
  void carried_time() { time_ = last_time_ ? last_time_ : TimeReading{}; }
  void currency(std::string text) { event_.currency = std::move(text); }
  void actual(const CellInRow& cell) {
    event_.actual = figure(cell);
    event_.actual.mark = outcomes_.of(cell, read_outcome);
    cells_ |= has_actual;
  }
  void forecast(const CellInRow& cell) {
    event_.forecast = figure(cell);
    cells_ |= has_forecast;
  }
  void previous(const CellInRow& cell) {
    event_.previous = figure(cell);
    event_.previous.mark = outcomes_.of(cell, read_outcome);
    event_.previous_revised_from = revisions_.of(cell, read_revised_from);
    cells_ |= has_previous;
  }

  void end_row(const Element& row, bool kept) {
    if (!kept)
      return;
    if (impact_cell_)
      event_.impact = impacts_.of(*impact_cell_, read_impact);
    if (detail_cell_) {
      event_.detail_url = details_.of(
          *detail_cell_, [this](const Element& cell) { return detail_link(cell, page_address_); });
      cells_ |= has_detail;
    }
    if (seen_date_)  // also for a row without a date cell, or with an empty one
      event_.date = last_day_;
    if (time_) {
      event_.time_text = std::move(time_->text);
      event_.time_of_day = time_->clock;
    }
    event_.id = row_id(row);
    events_.push_back(std::move(event_));
    row_cells_.push_back(cells_);
  }

  [[nodiscard]] fxcore::CalendarEvents& events() noexcept { return events_; }
  /// Which cells each kept row had (`RowCell` bits), by event.
  [[nodiscard]] const std::vector<unsigned char>& row_cells() const noexcept { return row_cells_; }

 private:
  fxcore::Figure figure(const CellInRow& cell) {
    return figures_.of(
        cell, [&](const Element&) { return fxcore::read_figure_text(std::string(cell.text)); });
  }

  std::chrono::year_month_day reference_day_;
  std::string_view page_address_;
  fxcore::CalendarEvents events_;
  std::vector<unsigned char> row_cells_;

  CalendarEvent event_;
  std::optional<TimeReading> time_;  // absent: the row has no time cell
  std::optional<CellInRow> impact_cell_;
  std::optional<CellInRow> detail_cell_;
  // What each cell read says, for the other rows the same cell decides.
  CellMemo<std::optional<std::chrono::year_month_day>> days_;
  CellMemo<TimeReading> times_;
  CellMemo<fxcore::Figure> figures_;
  CellMemo<fxcore::Outcome> outcomes_;
  CellMemo<std::string> revisions_;
  CellMemo<fxcore::Impact> impacts_;
  CellMemo<std::string> details_;
  unsigned char cells_ = 0;
  // Carried down the rows as the records carry their date and time texts: the day by every
  // row with a non-empty date cell, the time by every row with a non-empty time cell.
  std::optional<std::chrono::year_month_day> last_day_;
  bool seen_date_ = false;
  std::optional<TimeReading> last_time_;
};

}  // namespace

fxcore::CalendarEvents read_calendar_events(const fxcore::html::Document& soup,
                                            std::chrono::year_month_day reference_day,
                                            std::string_view page_address) {
  Element calendar_table = find_calendar_table_by_class(soup);
  if (!calendar_table)
    calendar_table = find_calendar_table(soup);
  if (!calendar_table)
    return {};
  EventReading reading(reference_day, page_address);
  walk_calendar_rows(CalendarRows(calendar_table), reading);
  fxcore::CalendarEvents& events = reading.events();
  if (events.empty())
    return {};
  fill_from_embedded_state(events, reading.row_cells(), read_embedded_events(soup), reference_day,
                           page_address);
  // The page as the site sends it has detail links without an address; the site makes it from
  // the event's id and day.
  for (std::size_t k = 0; k < events.size(); ++k)
    if (events[k].detail_url.empty() && (reading.row_cells()[k] & has_detail) != 0)
      events[k].detail_url = detail_address(events[k], page_address);
  return std::move(events);
}

}  // namespace detail

fxcore::CalendarEvents read_calendar_events(std::string_view html,
                                            std::chrono::year_month_day reference_day,
                                            std::string_view page_address) {
  const fxcore::html::Document soup(html);
  return detail::read_calendar_events(soup, reference_day, page_address);
}

}  // namespace kelo
