#pragma once

/// @file
/// @brief `EventsPanel`: a trader's table of calendar events with an impact filter and the next
/// event to be released.

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>

#include "event_table_model.hpp"
#include "fxcore/calendar_event.hpp"
#include "query_job.hpp"
#include "table_panel.hpp"

class QTimer;

namespace fxdesk {

class DisplayZones;
class ElidingLabel;

/// @brief What a query of calendar events produced.
using EventsOutcome = QueryOutcome<fxcore::CalendarEvents>;

/// @brief A `TablePanel` over an `EventTableModel`, with an impact filter ("All impacts",
/// "Medium and up", "High only") beside the currency filter. The next event to be released is
/// highlighted and scrolled into view, and the status line counts down to it ("in 12 min").
class EventsPanel : public TablePanel {
  Q_OBJECT

 public:
  /// @brief A panel for events of `source` shown in the zones of `zones`, which outlives it.
  EventsPanel(fxcore::EventSource source, const DisplayZones& zones, QWidget* parent = nullptr);
  ~EventsPanel() override;

  /// @brief Shows the result of a query (or its failure) and ends the busy state.
  void show_outcome(EventsOutcome outcome);
  /// @brief The zone the times of the next results are written in, when not the page zone.
  void set_results_zone(std::optional<QTimeZone> zone) { results_zone_ = std::move(zone); }
  /// @brief The model holding the last result.
  EventTableModel& model() noexcept { return *model_; }
  /// @brief The events the table shows: those passing the filters, in the order shown.
  [[nodiscard]] fxcore::CalendarEvents shown_events() const;
  QComboBox& impact_box() noexcept { return *impact_; }

  /// @brief Reads the time from `clock` instead of the system clock from now on, for the next
  /// event, its countdown and today's rows.
  void set_clock(WallClock clock);

  /// @brief Finds the next event again at `now` (the panel's clock by default): highlights it,
  /// scrolls it into view and updates the countdown.
  void update_next_event(std::optional<QDateTime> now = std::nullopt);
  /// @brief "Next: USD CPI m/m in 12 min", or "" when no event is ahead.
  [[nodiscard]] QString next_event_text() const;

  void set_theme(const Theme& theme) override;

 private:
  EventTableModel* model_;
  QComboBox* impact_;
  ElidingLabel* next_label_;
  QTimer* clock_;
  WallClock now_;
  std::optional<QTimeZone> results_zone_;
};

/// @brief How long until `start` at `now`, as the countdown says it: "in 45 s" under a minute,
/// "in 12 min", "in 3 h 05 min", "in 2 days".
[[nodiscard]] QString countdown_text(const QDateTime& now, const QDateTime& start);

}  // namespace fxdesk
