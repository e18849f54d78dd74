/*
 * Draws a one-line strip with the time, the market sessions and the next releases of the events
 * panel it follows. Everything is rebuilt in update_now from the clock, the display zone and the
 * panel's filtered rows. The timer, a zone change, a new clock and the followed proxy's signals
 * all do no more than call it. The strip has its own clock, so setting the panel's does not change
 * this one.
 */
#include "glance_strip.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

#include "display_zones.hpp"
#include "eliding_label.hpp"
#include "events_panel.hpp"
#include "market_sessions.hpp"
#include "record_filter_proxy.hpp"
#include "theme.hpp"

namespace fxdesk {
namespace {

// The time is shown to the minute, so a tick of 5 s lets it lag a new minute by about that much at
// most.
constexpr int tick_ms = 5'000;

}  // namespace

GlanceStrip::GlanceStrip(const DisplayZones& zones, QWidget* parent)
    : QWidget(parent),
      zones_(zones),
      clock_([] { return QDateTime::currentDateTime(); }),
      time_(new QLabel(this)),
      sessions_(new QLabel(this)),
      next_(new ElidingLabel(this)),
      ticker_(new QTimer(this)) {
  setObjectName(QStringLiteral("glanceStrip"));
  time_->setObjectName(QStringLiteral("glanceClock"));
  sessions_->setObjectName(QStringLiteral("glanceSessions"));
  // Needed for the bold tags and non-breaking spaces that update_now writes.
  sessions_->setTextFormat(Qt::RichText);
  next_->setObjectName(QStringLiteral("nextReleases"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 2, 8, 2);
  row->setSpacing(16);
  row->addWidget(time_);
  row->addWidget(sessions_);
  row->addWidget(next_, 1);
  connect(ticker_, &QTimer::timeout, this, &GlanceStrip::update_now);
  ticker_->start(tick_ms);
  connect(&zones_, &DisplayZones::changed, this, &GlanceStrip::update_now);
  update_now();
}

void GlanceStrip::follow(EventsPanel& panel) {
  // Following the same panel twice would otherwise connect every signal a second time.
  if (panel_ == &panel)
    return;
  // Cuts the old proxy off, so that only the followed panel's changes refresh the strip.
  if (panel_ != nullptr)
    disconnect(&panel_->proxy(), nullptr, this, nullptr);
  panel_ = &panel;
  RecordFilterProxy* proxy = &panel.proxy();
  // A change that raises none of these four signals shows at the next tick.
  connect(proxy, &QAbstractItemModel::modelReset, this, &GlanceStrip::update_now);
  connect(proxy, &QAbstractItemModel::layoutChanged, this, &GlanceStrip::update_now);
  connect(proxy, &QAbstractItemModel::rowsInserted, this, &GlanceStrip::update_now);
  connect(proxy, &QAbstractItemModel::rowsRemoved, this, &GlanceStrip::update_now);
  update_now();
}

void GlanceStrip::set_clock(WallClock clock) {
  clock_ = std::move(clock);
  update_now();
}

void GlanceStrip::update_now() {
  const QTimeZone zone = zones_.display_zone();
  // Converting the zone changes the text only; comparisons with event starts go by the instant.
  const QDateTime now = clock_().toTimeZone(zone);
  time_->setText(now.toString(QStringLiteral("ddd HH:mm ")) + zone.abbreviation(now));
  time_->setToolTip(
      QStringLiteral("The time in the display zone (%1)").arg(QString::fromUtf8(zone.id())));

  open_.clear();
  QStringList marks;
  for (const SessionState& session : market_sessions(now)) {
    if (session.open)
      open_ << session.name;
    // The label reads HTML, so the name is escaped: an "&" in it becomes "&amp;".
    marks << (session.open ? QStringLiteral("<b>● %1</b>") : QStringLiteral("○ %1"))
                 .arg(session.name.toHtmlEscaped());
  }
  sessions_->setText(marks.join(QStringLiteral("&nbsp;&nbsp;")));
  sessions_->setToolTip(open_.isEmpty()
                            ? QStringLiteral("No market session is open")
                            : QStringLiteral("Open now: %1").arg(open_.join(QStringLiteral(", "))));

  releases_.clear();
  if (panel_ != nullptr) {
    // The rows the trader's filters keep, without an actual yet, from now on, soonest first.
    std::vector<std::pair<QDateTime, int>> ahead;
    const EventTableModel& model = panel_->model();
    const RecordFilterProxy& rows = panel_->proxy();
    for (int shown = 0; shown < rows.rowCount(); ++shown) {
      const int row = rows.mapToSource(rows.index(shown, 0)).row();
      const auto start = model.start(row);
      const auto& event = model.events()[static_cast<std::size_t>(row)];
      // Same rule as the panel's next event: a start equal to now still counts, and an event with
      // an actual does not.
      if (start && *start >= now && event.actual.empty())
        ahead.emplace_back(*start, row);
    }
    // The table may be sorted by another column, so the rows are ordered by time before the list
    // is cut to shown_releases. A stable sort keeps releases at the same time in table order.
    std::stable_sort(ahead.begin(), ahead.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [start, row] : ahead) {
      if (releases_.size() == shown_releases)
        break;
      const auto& event = model.events()[static_cast<std::size_t>(row)];
      // The time carries no date; the countdown beside it tells a release today from one days
      // ahead, as in "14:30 in 2 days".
      releases_ << QStringLiteral("%1 %2 %3 %4")
                       .arg(QString::fromStdString(event.currency),
                            QString::fromStdString(event.name),
                            start.toTimeZone(zone).toString(QStringLiteral("HH:mm")),
                            countdown_text(now, start));
    }
  }
  next_->set_text(releases_.isEmpty()
                      ? QStringLiteral("No release ahead in the shown calendar")
                      : QStringLiteral("Next: ") + releases_.join(QStringLiteral("  ·  ")));
}

QString GlanceStrip::clock_text() const {
  return time_->text();
}

// The sessions as of the last update_now, not worked out again here.
QStringList GlanceStrip::open_sessions() const {
  return open_;
}

void GlanceStrip::set_theme(const Theme& theme) {
  // The selectors match the object names set in the constructor, so the two must change together.
  setStyleSheet(QStringLiteral("#glanceStrip { background: %1; border-bottom: 1px solid %2; }"
                               " #glanceClock { font-weight: 600; }")
                    .arg(theme.header.name(), theme.border.name()));
  // Without this attribute a plain QWidget subclass does not paint the style sheet's background
  // and border.
  setAttribute(Qt::WA_StyledBackground, true);
}

}  // namespace fxdesk
