/*
 * Polls a scheduler once a second and starts a refresh when one is due. Each shown result comes
 * back as a new list of releases, from which the scheduler plans the next look. Listeners get a
 * new status text after each of these steps.
 */
#include "release_refresher.hpp"

#include <QDateTime>
#include <QTimer>

namespace fxdesk {

// The clock is copied before it is moved into the scheduler; this relies on the order in which the
// two members are declared.
ReleaseRefresher::ReleaseRefresher(RefreshScheduler::Clock clock, ReleaseTime release_time,
                                   Refresh refresh, QObject* parent)
    : QObject(parent),
      clock_(clock),
      scheduler_(std::move(clock)),
      release_time_(std::move(release_time)),
      refresh_(std::move(refresh)),
      timer_(new QTimer(this)) {
  connect(timer_, &QTimer::timeout, this, &ReleaseRefresher::check);
  timer_->start(1'000);
}

void ReleaseRefresher::shown(const fxcore::CalendarEvents& events) {
  if (events.empty() && scheduler_.in_flight()) {
    scheduler_.query_failed();
  } else {
    std::vector<ScheduledRelease> releases;
    releases.reserve(events.size());
    // Events without a release instant are left out; the flag marks those whose actual value is
    // still blank.
    for (const fxcore::CalendarEvent& event : events)
      if (const auto at = release_time_(event))
        releases.push_back({*at, event.actual.empty()});
    scheduler_.set_releases(std::move(releases), clock_());
  }
  emit status_changed(status_text());
}

void ReleaseRefresher::set_enabled(bool enabled) {
  scheduler_.set_enabled(enabled);
  emit status_changed(status_text());
}

QString ReleaseRefresher::status_text() const {
  const auto next = scheduler_.next_refresh();
  if (!next)
    return {};
  const QDateTime at = QDateTime::fromSecsSinceEpoch(next->time_since_epoch().count());
  return QStringLiteral("Next refresh %1")
      .arg(at.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
}

void ReleaseRefresher::check() {
  if (!scheduler_.due())
    return;
  // The scheduler hears of a query only if one really started.
  if (refresh_()) {
    scheduler_.query_started();
    emit status_changed(QStringLiteral("Refreshing…"));
  }
}

}  // namespace fxdesk
