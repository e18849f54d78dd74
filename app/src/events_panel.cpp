/*
 * Shows calendar events in a filtered table and keeps the earliest one still to come highlighted,
 * with a countdown in the status row. Results enter through show_outcome; model resets, changes in
 * the proxy's rows and a timer then all lead to update_next_event, which works the choice out
 * afresh. Two kinds of row number are in play: the proxy's, as shown, and the model's own, which
 * events(), start() and the highlight use. mapToSource and mapFromSource must stand between them.
 */
#include "events_panel.hpp"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QTableView>
#include <QTimer>

#include <algorithm>

#include "eliding_label.hpp"
#include "event_table_model.hpp"
#include "record_filter_proxy.hpp"

namespace fxdesk {
namespace {

// How often the countdown and the next event are brought up to date.
constexpr int clock_interval_ms = 15'000;

}  // namespace

QString countdown_text(const QDateTime& now, const QDateTime& start) {
  // A start already past counts as 0, giving "in 0 s" and never a negative time.
  const qint64 seconds = std::max<qint64>(0, now.secsTo(start));
  if (seconds < 60)
    return QStringLiteral("in %1 s").arg(seconds);
  // Rounds up to whole minutes: 60 s gives 1, 61 s gives 2, and 3541 s gives 60, which moves on to
  // the hours form as "in 1 h 00 min".
  const qint64 minutes = (seconds + 59) / 60;
  if (minutes < 60)
    return QStringLiteral("in %1 min").arg(minutes);
  if (minutes < 48 * 60)
    return QStringLiteral("in %1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar('0'));
  // Days round down: 2880 minutes is the first value to get here and gives 2, and 4319 still gives
  // 2.
  return QStringLiteral("in %1 days").arg(minutes / (24 * 60));
}

EventsPanel::EventsPanel(fxcore::EventSource source, const DisplayZones& zones, QWidget* parent)
    : TablePanel(new EventTableModel(source, zones), parent),
      model_(static_cast<EventTableModel*>(proxy().sourceModel())),
      impact_(&add_impact_filter()),
      next_label_(new ElidingLabel(this)),
      clock_(new QTimer(this)),
      now_([] { return QDateTime::currentDateTime(); }) {
  next_label_->setObjectName(QStringLiteral("nextEvent"));
  status_row().addWidget(next_label_);
  set_wide_column(EventTableModel::event_name);

  connect(clock_, &QTimer::timeout, this, [this] { update_next_event(); });
  clock_->start(clock_interval_ms);
  // The display zone moves the rows' times, and with them the next event; the filters choose
  // among the rows.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { update_next_event(); });
  connect(&proxy(), &QAbstractItemModel::layoutChanged, this, [this] { update_next_event(); });
  connect(&proxy(), &QAbstractItemModel::rowsInserted, this, [this] { update_next_event(); });
  connect(&proxy(), &QAbstractItemModel::rowsRemoved, this, [this] { update_next_event(); });
}

EventsPanel::~EventsPanel() = default;

void EventsPanel::show_outcome(EventsOutcome outcome) {
  // Counted now because the rows may be moved into the model before the report needs the number.
  const std::size_t rows = outcome.rows.size();
  if (!keeps_rows_after(outcome.error, outcome.messages)) {
    model_->set_events(std::move(outcome.rows), results_zone_);
    // A source that gives no impact gets no impact filter (it would hide every row); the
    // trader's choice stays for the next result that has impacts.
    const auto& events = model_->events();
    // An empty result counts as having impacts, so it does not hide the filter box.
    const bool any_impact =
        events.empty() || std::any_of(events.begin(), events.end(), [](const auto& event) {
          return event.impact != fxcore::Impact::unknown;
        });
    impact_->setVisible(any_impact);
    proxy().set_minimum_impact(any_impact
                                   ? static_cast<fxcore::Impact>(impact_->currentData().toInt())
                                   : fxcore::Impact::unknown);
  }
  show_report(outcome.what, rows, outcome.elapsed, outcome.messages, outcome.error);
}

void EventsPanel::set_clock(WallClock clock) {
  // Copied first and moved second; the other way round the panel would be left with an emptied
  // clock.
  now_ = clock;
  model_->set_clock(std::move(clock));
}

void EventsPanel::update_next_event(std::optional<QDateTime> now) {
  // now_() is evaluated even when a time is passed in, so the clock must be callable.
  const QDateTime at = now.value_or(now_());
  // The next release among the rows the filters keep.
  std::optional<int> next;
  const RecordFilterProxy& rows = proxy();
  for (int shown = 0; shown < rows.rowCount(); ++shown) {
    const int row = rows.mapToSource(rows.index(shown, 0)).row();
    const auto start = model_->start(row);
    if (!start || *start < at || !model_->events()[static_cast<std::size_t>(row)].actual.empty())
      continue;
    // The strict comparison keeps the first shown of several rows with the same start.
    if (!next || *start < *model_->start(*next))
      next = row;
  }
  // Compared before the highlight is overwritten. A timer tick that finds the same event does not
  // scroll, so the table stays where the user left it.
  const bool moved = next != model_->highlighted();
  model_->set_highlighted(next);
  if (!next) {
    next_label_->clear();
    return;
  }
  const auto& event = model_->events()[static_cast<std::size_t>(*next)];
  next_label_->set_text(QStringLiteral("Next: %1 %2 %3")
                            .arg(QString::fromStdString(event.currency),
                                 QString::fromStdString(event.name),
                                 countdown_text(at, *model_->start(*next))));
  if (moved) {
    // After the view has laid out the new rows.
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Read again when the queued call runs, since the highlight may have changed or been
          // filtered out by then.
          const auto row = model_->highlighted();
          const QModelIndex shown =
              row ? proxy().mapFromSource(model_->index(*row, 0)) : QModelIndex();
          if (shown.isValid())
            table_view().scrollTo(shown, QAbstractItemView::PositionAtCenter);
        },
        Qt::QueuedConnection);
  }
}

fxcore::CalendarEvents EventsPanel::shown_events() const {
  fxcore::CalendarEvents shown;
  const RecordFilterProxy& rows = proxy();
  for (int row = 0; row < rows.rowCount(); ++row) {
    const int source_row = rows.mapToSource(rows.index(row, 0)).row();
    shown.push_back(model_->events()[static_cast<std::size_t>(source_row)]);
  }
  return shown;
}

QString EventsPanel::next_event_text() const {
  return next_label_->text();
}

void EventsPanel::set_theme(const Theme& theme) {
  model_->set_look(EventLook::of(theme));
  TablePanel::set_theme(theme);
}

}  // namespace fxdesk
