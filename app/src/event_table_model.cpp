/*
 * Turns calendar events into table rows. `set_events`, `set_clock` and a zone change each run
 * `rebuild` inside a model reset; it fills `rows_` with one `Row` per entry of `events_`, at the
 * same index, and `data` reads the two side by side. Sorting and filtering are left to readers of
 * the `table_role` values. `next_event` only finds a row, and `set_highlighted` marks it. Today's
 * date is read in `rebuild`, so it stays as it was until the next one.
 */
#include "event_table_model.hpp"

#include <QFont>

#include "display_zones.hpp"
#include "table_roles.hpp"

namespace fxdesk {
namespace {

QString text_of(const std::string& text) {
  return QString::fromStdString(text).trimmed();
}

QDate as_qdate(const std::chrono::year_month_day& day) {
  return {static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
          static_cast<int>(static_cast<unsigned>(day.day()))};
}

// Any other column gets the previous figure, so callers check `is_figure` first.
const fxcore::Figure& figure_of(const fxcore::CalendarEvent& event, int column) {
  switch (column) {
    case EventTableModel::actual:
      return event.actual;
    case EventTableModel::forecast:
      return event.forecast;
    default:
      return event.previous;
  }
}

bool is_figure(int column) {
  return column == EventTableModel::actual || column == EventTableModel::forecast ||
         column == EventTableModel::previous;
}

}  // namespace

EventTableModel::EventTableModel(fxcore::EventSource source, const DisplayZones& zones,
                                 QObject* parent)
    : QAbstractTableModel(parent),
      source_(source),
      zones_(zones),
      clock_([] { return QDateTime::currentDateTime(); }),
      look_(EventLook::of(Theme::light())) {
  // The level's number is the index into `markers_`, so it must stay below the array's size of 5.
  // The unknown level is left out and keeps a null icon.
  for (const auto level : {fxcore::Impact::non_economic, fxcore::Impact::low,
                           fxcore::Impact::medium, fxcore::Impact::high})
    markers_[static_cast<std::size_t>(level)] = impact_marker(level);
  // A zone change keeps the events and their order, so the highlighted row number still fits. The
  // time column's header names the display zone and has to be announced separately.
  connect(&zones_, &DisplayZones::changed, this, [this] {
    beginResetModel();
    rebuild();
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, time, time);
  });
}

void EventTableModel::set_events(fxcore::CalendarEvents events,
                                 std::optional<QTimeZone> written_in) {
  beginResetModel();
  events_ = std::move(events);
  written_in_ = std::move(written_in);
  // The old row number means nothing in the new list. `written_in_` is set before `rebuild`
  // because `row_of` reads it.
  highlighted_.reset();
  rebuild();
  endResetModel();
}

void EventTableModel::set_look(const EventLook& look) {
  look_ = look;
  // An empty table has no last row to build an index from.
  if (rowCount() > 0)
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

EventTableModel::Row EventTableModel::row_of(const fxcore::CalendarEvent& event) const {
  Row row;
  if (event.date && event.date->ok()) {
    row.date = as_qdate(*event.date);
    // The date moves with the time: 1200 minutes on 5 March in New York is 20:00, which a London
    // display shows as 01:00 on 6 March. Without a clock time there is nothing to convert, so the
    // page's date stays.
    if (event.time_of_day) {
      const QTime clock = QTime(0, 0).addSecs(static_cast<int>(event.time_of_day->count() * 60));
      const QDateTime start = QDateTime(row.date, clock, written_in_.value_or(zones_.page_zone()))
                                  .toTimeZone(zones_.display_zone());
      row.start = start;
      row.date = start.date();
    }
  }
  row.date_text = row.date.isValid() ? row.date.toString(QStringLiteral("ddd d MMM")) : QString();
  // Without a start, the cell shows the page's own words for the time.
  row.time_text =
      row.start ? row.start->time().toString(QStringLiteral("HH:mm")) : text_of(event.time_text);
  return row;
}

void EventTableModel::rebuild() {
  today_ = clock_().toTimeZone(zones_.display_zone()).date();
  rows_.clear();
  rows_.reserve(events_.size());
  for (const auto& event : events_) {
    Row row = row_of(event);
    // The row is pushed last, so `rows_.back()` is still the event before this one.
    row.same_day_as_above = !rows_.empty() && rows_.back().date == row.date;
    QString text;
    for (int column = 0; column < count; ++column) {
      text += display(event, row, column).toString();
      text += QChar(0x1f);  // keeps a match from spanning two cells
    }
    // The country code has no column of its own, yet a filter can find it.
    text += text_of(event.country_code);
    // Stored in lower case, so the text searched for must be in lower case too.
    row.filter_text = text.toLower();
    rows_.push_back(std::move(row));
  }
}

// `clock` must not be empty, since `rebuild` calls it at once.
void EventTableModel::set_clock(WallClock clock) {
  beginResetModel();
  clock_ = std::move(clock);
  rebuild();
  endResetModel();
}

std::optional<QDateTime> EventTableModel::start(int row) const {
  if (row < 0 || row >= rowCount())
    return std::nullopt;
  return rows_[static_cast<std::size_t>(row)].start;
}

bool EventTableModel::is_today(int row) const {
  return row >= 0 && row < rowCount() && rows_[static_cast<std::size_t>(row)].date == today_;
}

std::optional<int> EventTableModel::next_event(const QDateTime& now) const {
  std::optional<int> next;
  for (int row = 0; row < rowCount(); ++row) {
    const auto& shown = rows_[static_cast<std::size_t>(row)];
    // An event starting exactly at `now` still counts, but one that already has an actual does
    // not, even if its start is ahead.
    if (!shown.start || *shown.start < now ||
        !events_[static_cast<std::size_t>(row)].actual.empty())
      continue;
    // The strict comparison keeps the first row on a tie: at 09:00, with open events at 08:30,
    // 10:00 and 10:00, the result is row 1.
    if (!next || *shown.start < *rows_[static_cast<std::size_t>(*next)].start)
      next = row;
  }
  return next;
}

void EventTableModel::set_highlighted(std::optional<int> row) {
  if (row == highlighted_)
    return;
  // The new value is stored before the signals go out, because views answer them by calling
  // `data`. Only the row losing the highlight and the one gaining it are redrawn.
  const auto previous = highlighted_;
  highlighted_ = row;
  for (const auto changed : {previous, row}) {
    if (changed && *changed < rowCount())
      emit dataChanged(index(*changed, 0), index(*changed, count - 1));
  }
}

int EventTableModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(events_.size());
}

int EventTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count;
}

// Takes the row itself rather than its number, because `rebuild` calls this before the row is in
// `rows_`.
QVariant EventTableModel::display(const fxcore::CalendarEvent& event, const Row& row,
                                  int column) const {
  switch (column) {
    case date:
      return row.date_text;
    case time:
      return row.time_text;
    case currency:
      return text_of(event.currency);
    case impact:
      return impact_word(event.impact);
    case event_name:
      return text_of(event.name);
    default:
      return is_figure(column) ? QVariant(text_of(figure_of(event, column).text)) : QVariant();
  }
}

QVariant EventTableModel::sort_key(const fxcore::CalendarEvent& event, const Row& row,
                                   int column) const {
  switch (column) {
    // Milliseconds since the epoch order rows across days. A row without a start counts as
    // midnight of its day in the display zone, so it comes before that day's later times.
    case date:
    case time:
      // Time order; rows without a clock time stay in page order within their day.
      return row.start
                 ? QVariant(row.start->toMSecsSinceEpoch())
                 : QVariant(
                       QDateTime(row.date, QTime(0, 0), zones_.display_zone()).toMSecsSinceEpoch());
    case impact:
      return static_cast<int>(event.impact);
    default:
      // A parsed value sorts as a number, so 9 comes before 10, where text order would put "10"
      // first. A figure with text but no number falls back to its text.
      if (is_figure(column)) {
        const auto& figure = figure_of(event, column);
        if (figure.value)
          return *figure.value;
        // Empty figures sort before every number.
        return figure.empty() ? QVariant(-std::numeric_limits<double>::infinity())
                              : QVariant(text_of(figure.text));
      }
      return display(event, row, column);
  }
}

QVariant EventTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount())
    return {};
  const auto row_number = static_cast<std::size_t>(index.row());
  const auto& event = events_[row_number];
  const auto& row = rows_[row_number];
  const int column = index.column();
  // False for every row when nothing is highlighted, as an empty optional equals no number.
  const bool next = highlighted_ == index.row();

  switch (role) {
    case Qt::DisplayRole:
      return display(event, row, column);
    case Qt::DecorationRole:
      return column == impact ? QVariant(markers_[static_cast<std::size_t>(event.impact)])
                              : QVariant();
    case Qt::ToolTipRole:
      if (column == actual && event.actual.mark != fxcore::Outcome::none)
        return outcome_words(event.actual.mark);
      if (column == currency && !event.country_code.empty())
        return text_of(event.country_code);
      if (column == previous && !event.previous_revised_from.empty())
        return QStringLiteral("Revised from %1").arg(text_of(event.previous_revised_from));
      if (column == impact && event.impact != fxcore::Impact::unknown)
        return QStringLiteral("%1 impact").arg(impact_word(event.impact));
      return {};
    case Qt::ForegroundRole:
      if (column == actual && event.actual.mark == fxcore::Outcome::better)
        return look_.better;
      if (column == actual && event.actual.mark == fxcore::Outcome::worse)
        return look_.worse;
      // A repeated date is muted, except on the highlighted row, where it keeps the normal text
      // colour.
      if (column == date && row.same_day_as_above && !next)
        return look_.muted_text;
      return {};
    case Qt::BackgroundRole:
      // Tested first, so the highlight wins over today's background when a row has both.
      if (next)
        return look_.next;
      return row.date == today_ ? QVariant(look_.today) : QVariant();
    case Qt::FontRole: {
      // Bold covers the whole highlighted row, but on other rows only an actual with a mark. Other
      // cells return nothing and keep the view's font.
      if (!next && !(column == actual && event.actual.mark != fxcore::Outcome::none))
        return {};
      QFont font;
      font.setBold(true);
      return font;
    }
    case Qt::TextAlignmentRole:
      return is_figure(column) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                               : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    case table_role::sort:
      return sort_key(event, row, column);
    case table_role::row_text:
      return row.filter_text;
    case table_role::currency:
      return text_of(event.currency);
    // Gives the level's number, where the display role gives its word.
    case table_role::impact:
      return static_cast<int>(event.impact);
    default:
      return {};
  }
}

QVariant EventTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
    return {};
  switch (section) {
    case date:
      return QStringLiteral("Date");
    case time:
      // The zone's id is part of the text, which is why the constructor announces a header change
      // when the zones change.
      return QStringLiteral("Time (%1)").arg(QString::fromUtf8(zones_.display_zone().id()));
    case currency:
      return QStringLiteral("Currency");
    case impact:
      return QStringLiteral("Impact");
    case event_name:
      return QStringLiteral("Event");
    case actual:
      return QStringLiteral("Actual");
    case forecast:
      return source_ == fxcore::EventSource::fx_street ? QStringLiteral("Consensus")
                                                       : QStringLiteral("Forecast");
    case previous:
      return QStringLiteral("Previous");
    default:
      return {};
  }
}

}  // namespace fxdesk
