// The calendar page parser: the event records, read from the calendar table by the shared walk
// (calendar_walk.hpp).

#include <array>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calendar_parser.hpp"
#include "calendar_table.hpp"
#include "calendar_walk.hpp"
#include "cell_memo.hpp"
#include "cell_words.hpp"
#include "console.hpp"
#include "html/document.hpp"
#include "kelo/kelo.hpp"
#include "whitespace.hpp"

namespace kelo {

using fxcore::html::Document;
using fxcore::html::Element;

namespace {

// "MonJan 6" -> "Mon Jan 6": the first weekday abbreviation found is taken out wherever it
// stands and put in front, followed by one blank. A date without one stays as it is.
std::string set_weekday_apart(std::string_view date) {
  static constexpr std::array<std::string_view, 7> weekdays = {"Mon", "Tue", "Wed", "Thu",
                                                               "Fri", "Sat", "Sun"};
  for (const std::string_view weekday : weekdays) {
    if (date.find(weekday) == std::string_view::npos)
      continue;
    std::string rest;
    rest.reserve(date.size());
    for (std::size_t pos = 0; pos < date.size();) {
      if (date.substr(pos, weekday.size()) == weekday) {
        pos += weekday.size();
      } else {
        rest.push_back(date[pos++]);
      }
    }
    std::string result(weekday);
    result.push_back(' ');
    result.append(fxcore::trim(rest));
    return result;
  }
  return std::string(date);
}

// The event records, read from the shared walk: the page's texts, the figures through the
// client's `convert_to_float`, dates and times carried as the page writes them.
class RecordReading {
 public:
  static constexpr unsigned kMarks = 0;

  explicit RecordReading(const ForexFactory& client) : client_(client) {}

  void begin_row() { row_ = Row{}; }
  void name(std::string text) { row_.name = std::move(text); }
  void date(const detail::CellInRow& cell) {
    last_valid_date_ =
        dates_.of(cell, [&](const Element&) { return set_weekday_apart(cell.text); });
  }
  void time(const detail::CellInRow& cell) {
    last_valid_time_ = cell.text;
    row_.time = std::string(cell.text);
  }
  void carried_time() {
    if (last_valid_time_)
      row_.time = std::string(*last_valid_time_);
    else
      row_.time.reset();
  }
  void currency(std::string text) { row_.currency = std::move(text); }
  void actual(const detail::CellInRow& cell) { row_.actual = figure(cell); }
  void forecast(const detail::CellInRow& cell) { row_.forecast = figure(cell); }
  void previous(const detail::CellInRow& cell) { row_.previous = figure(cell); }

  void end_row(const Element&, bool kept) {
    if (!kept)
      return;
    EventRecord record;
    record.reserve(7);
    // A row's date is the last non-empty one met so far, its own included.
    record.set("Date", Value(last_valid_date_.value_or("")));
    record.set("Time", Value(std::move(row_.time)));
    record.set("Currency", Value(std::move(row_.currency)));
    record.set("Name", Value(std::move(row_.name)));
    record.set("Actual", std::move(row_.actual));
    record.set("Forecast", std::move(row_.forecast));
    record.set("Previous", std::move(row_.previous));
    records_.push_back(std::move(record));
  }

  [[nodiscard]] Records take() && { return std::move(records_); }

 private:
  // What one row has gathered so far; absent texts are empty optionals.
  struct Row {
    std::optional<std::string> time{""};
    std::string currency;
    std::string name;
    // Integer 0 until the row has such a cell.
    Value actual{0};
    Value forecast{0};
    Value previous{0};
  };

  Value figure(const detail::CellInRow& cell) {
    return figures_.of(cell, [&](const Element&) { return read_figure(cell.text); });
  }
  Value read_figure(std::string_view text) const {
    try {
      return client_.convert_to_float(text);
    } catch (const std::exception& error) {
      fxcore::print_line(error.what());
      return 0;
    }
  }

  const ForexFactory& client_;
  Records records_;
  Row row_;
  // What each cell read says, for the other rows the same cell decides.
  detail::CellMemo<std::string> dates_;
  detail::CellMemo<Value> figures_;
  // Both updated by every row that has the cell, kept or not.
  std::optional<std::string> last_valid_date_;
  // The time is a view into the walk's texts: it is carried during the walk only.
  std::optional<std::string_view> last_valid_time_;
};

}  // namespace

namespace detail {

Records parse_calendar_document(const ForexFactory& client, const Document& soup) {
  const fxcore::MessageScope messages(client.message_listener());
  const Element calendar_table = find_calendar_table(soup);
  if (!calendar_table)
    return {};
  RecordReading reading(client);
  walk_calendar_rows(CalendarRows(calendar_table), reading);
  return std::move(reading).take();
}

}  // namespace detail

Records ForexFactory::parse_soup_data(std::string_view html) const {
  const Document soup(html);
  return detail::parse_calendar_document(*this, soup);
}

}  // namespace kelo
