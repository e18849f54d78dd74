#pragma once

/// @file
/// @brief `EventTableModel`: rich calendar events as a trader's table.

#include <QAbstractTableModel>
#include <QDate>
#include <QDateTime>
#include <QIcon>
#include <QString>
#include <QTimeZone>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "event_look.hpp"
#include "fxcore/calendar_event.hpp"

namespace fxdesk {

class DisplayZones;

/// @brief Tells the time; the window's tables ask it for "now" and "today".
using WallClock = std::function<QDateTime()>;

/// @brief A read-only table of `fxcore::CalendarEvent`s with the columns "Date", "Time (<display
/// zone>)", "Currency", "Impact", "Event", "Actual", "Forecast" (FX Street: "Consensus") and
/// "Previous".
///
/// Times are read in the zone the rows were written in (the page zone unless told otherwise)
/// and shown in the display zone; the day moves with them. Figures read exactly as the page
/// writes them, and an empty cell stays empty. The actual is coloured by the site's better/worse
/// mark (the words in its tooltip); the impact column has a coloured marker and the level's word
/// and sorts by level; today's rows and the next event to be released have backgrounds of their
/// own.
class EventTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  /// @brief The columns, in order.
  enum Column : int { date, time, currency, impact, event_name, actual, forecast, previous, count };

  /// @brief An empty table for events of `source`, shown in the zones of `zones` (which
  /// outlives it; the model follows its changes).
  EventTableModel(fxcore::EventSource source, const DisplayZones& zones, QObject* parent = nullptr);

  /// @brief Shows `events` in place of whatever was shown; their times are wall-clock times of
  /// `written_in`, or of the page zone when it is not given.
  void set_events(fxcore::CalendarEvents events, std::optional<QTimeZone> written_in = {});
  /// @brief The events shown, in their order.
  [[nodiscard]] const fxcore::CalendarEvents& events() const noexcept { return events_; }
  /// @brief Adopts the colours of `look`.
  void set_look(const EventLook& look);
  /// @brief Reads "today" from `clock` instead of the system clock from now on.
  void set_clock(WallClock clock);

  /// @brief The start of the event on `row` in the display zone; nothing without a clock time.
  [[nodiscard]] std::optional<QDateTime> start(int row) const;
  /// @brief Whether the event on `row` falls on the display zone's today.
  [[nodiscard]] bool is_today(int row) const;
  /// @brief The next event to be released at `now`: the earliest start at or after `now` among
  /// the events without an actual figure; nothing when none is ahead.
  [[nodiscard]] std::optional<int> next_event(const QDateTime& now) const;
  /// @brief Highlights `row` as the next event (nothing: no highlight).
  void set_highlighted(std::optional<int> row);
  /// @brief The highlighted row.
  [[nodiscard]] std::optional<int> highlighted() const noexcept { return highlighted_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    QDate date;                      // the day shown, in the display zone
    std::optional<QDateTime> start;  // in the display zone
    QString date_text;
    QString time_text;
    bool same_day_as_above = false;
    QString filter_text;
  };

  void rebuild();
  Row row_of(const fxcore::CalendarEvent& event) const;
  QVariant display(const fxcore::CalendarEvent& event, const Row& row, int column) const;
  QVariant sort_key(const fxcore::CalendarEvent& event, const Row& row, int column) const;

  fxcore::EventSource source_;
  const DisplayZones& zones_;
  fxcore::CalendarEvents events_;
  std::optional<QTimeZone> written_in_;
  std::vector<Row> rows_;
  WallClock clock_;
  QDate today_;
  std::optional<int> highlighted_;
  EventLook look_;
  std::array<QIcon, 5> markers_;
};

}  // namespace fxdesk
