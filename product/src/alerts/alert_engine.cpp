/*
 * Turns successive readings of a calendar into upcoming, released and revised alerts. watch()
 * files each event under its key and notes which figures changed since the last reading; poll()
 * then compares the watched events with the clock and the rules and returns what is due. What the
 * rules want for an event is merged once and kept with it, so it is worked out again whenever the
 * rules or the event change. The ids of alerts already given are remembered in a set and in order
 * of age, which keeps an alert from being repeated. restore_given() has to run before the first
 * poll() if ids from an earlier run are to count.
 */
#include <algorithm>
#include <utility>

#include "alert_words.hpp"
#include "fxproduct/alerts.hpp"

namespace fxproduct {
namespace {

using namespace std::chrono;

// How long past its release an event stays watched, for a late actual figure.
constexpr auto watched_after_release = hours{12};
// How long a released or revised alert is still worth sending.
constexpr auto news_lifetime = hours{2};

// The alert expires at the release itself, when a warning is of no more use.
Alert upcoming_alert(const fxcore::CalendarEvent& event, sys_seconds release, seconds until,
                     const std::string& time_text) {
  // Rounds up to whole minutes: 570 s left gives 629 / 60 = 10, and 1 s left still reads 1 min,
  // never 0.
  const auto minutes = (until.count() + 59) / 60;
  Alert alert{AlertKind::upcoming, fxcore::event_key(event), {}, {}, event, release, {}, release};
  alert.title = alert_heading(event) + " in " + std::to_string(minutes) + " min";
  alert.text = impact_words(event.impact);
  if (!time_text.empty())
    alert.text += " at " + time_text;
  alert.text += '.';
  std::string figures;
  if (!event.forecast.empty())
    figures += "Forecast " + event.forecast.text;
  if (!event.previous.empty())
    figures += (figures.empty() ? "Previous " : ", previous ") + event.previous.text;
  if (!figures.empty())
    alert.text += ' ' + figures + '.';
  return alert;
}

// The lifetime runs from the later of now and the release, so a figure that turns up three hours
// late still has its full two hours to be sent.
Alert released_alert(const fxcore::CalendarEvent& event, sys_seconds release, sys_seconds now) {
  Alert alert{AlertKind::released,
              fxcore::event_key(event),
              {},
              {},
              event,
              release,
              {},
              std::max(now, release) + news_lifetime};
  alert.title = alert_heading(event) + ": " + event.actual.text;
  alert.text = "Actual " + event.actual.text;
  if (!event.forecast.empty())
    alert.text += " against forecast " + event.forecast.text;
  if (const std::string words = verdict(event); !words.empty())
    alert.text += ": " + words;
  alert.text += '.';
  return alert;
}

Alert revised_alert(const fxcore::CalendarEvent& event, sys_seconds release, sys_seconds now,
                    std::string change) {
  Alert alert{AlertKind::revised,
              fxcore::event_key(event),
              {},
              {},
              event,
              release,
              {},
              std::max(now, release) + news_lifetime};
  alert.title = alert_heading(event) + " revised";
  // Copies the change into the text first; the next line moves it away.
  alert.text = change + '.';
  alert.change = std::move(change);
  return alert;
}

// "Forecast revised: 0.3% → 0.4%" for each figure a newer reading changed; empty for none.
std::string revision(const fxcore::CalendarEvent& before, const fxcore::CalendarEvent& after) {
  std::string change;
  const auto note = [&change](const char* what, const fxcore::Figure& old_figure,
                              const fxcore::Figure& new_figure) {
    // A figure that appears for the first time or vanishes is no revision; both texts must be
    // present and differ.
    if (old_figure.text == new_figure.text || old_figure.empty() || new_figure.empty())
      return;
    if (!change.empty())
      change += "; ";
    change += what;
    change += " revised: " + old_figure.text + " → " + new_figure.text;
  };
  note("Forecast", before.forecast, after.forecast);
  note("Previous", before.previous, after.previous);
  return change;
}

}  // namespace

// These words begin the alert ids, so changing one would stop remembered ids from matching.
std::string_view to_string(AlertKind kind) noexcept {
  switch (kind) {
    case AlertKind::released:
      return "released";
    case AlertKind::revised:
      return "revised";
    case AlertKind::upcoming:
      break;
  }
  return "upcoming";
}

std::optional<AlertKind> alert_kind_from_string(std::string_view text) noexcept {
  for (const AlertKind kind : {AlertKind::upcoming, AlertKind::released, AlertKind::revised})
    if (to_string(kind) == text)
      return kind;
  return std::nullopt;
}

// An upcoming or released alert has one id per event. A revised one adds the forecast and previous
// texts, so a further revision is a new alert, while a return to a pair already announced is not.
std::string Alert::id() const {
  std::string id(to_string(kind));
  id += '|';
  id += event_key;
  if (kind == AlertKind::revised) {
    id += '|';
    id += event.forecast.text;
    id += '|';
    id += event.previous.text;
  }
  return id;
}

bool AlertRule::follows(const fxcore::CalendarEvent& event) const {
  // Unknown and non-economic events are ruled out by name, so even the lowest threshold cannot let
  // them in.
  if (!enabled || event.impact == fxcore::Impact::unknown ||
      event.impact == fxcore::Impact::non_economic || event.impact < lowest_impact)
    return false;
  return currencies.empty() ||
         std::find(currencies.begin(), currencies.end(), event.currency) != currencies.end();
}

// opened_at_ calls the member clock_, as the parameter has been moved from; clock_ must therefore
// stay declared before opened_at_ in the class.
AlertEngine::AlertEngine(Clock clock, ReleaseTime release_time, AlertRule rule)
    : clock_(std::move(clock)),
      release_time_(std::move(release_time)),
      rules_{std::move(rule)},
      opened_at_(clock_()) {}

void AlertEngine::set_rule(AlertRule rule) {
  set_rules({std::move(rule)});
}

void AlertEngine::set_rules(std::vector<AlertRule> rules) {
  // An empty list becomes one disabled rule, so rules_ is never empty and nothing is followed.
  if (rules.empty()) {
    AlertRule none;
    none.enabled = false;
    rules.push_back(std::move(none));
  }
  rules_ = std::move(rules);
  // The done flags stay as they are, so new rules do not repeat alerts already handled.
  for (auto& [key, watched] : watched_)
    watched.following = following(watched.event);
}

// Joins the wishes of all rules that match the event: the longest lead wins, and one rule asking
// for releases or revisions is enough. Leads of 15 and 60 minutes give 60; a negative lead counts
// as 0.
AlertEngine::Following AlertEngine::following(const fxcore::CalendarEvent& event) const {
  Following result;
  for (const AlertRule& rule : rules_) {
    if (!rule.follows(event))
      continue;
    result.followed = true;
    result.lead = std::max(result.lead, minutes{std::max(0, rule.minutes_before)});
    result.on_release = result.on_release || rule.on_release;
    result.on_revision = result.on_revision || rule.on_revision;
  }
  return result;
}

void AlertEngine::watch(std::span<const fxcore::CalendarEvent> events) {
  for (const fxcore::CalendarEvent& event : events) {
    const auto release = release_time_(event);
    if (!release || *release < opened_at_)
      continue;  // no time to warn at, or released before the engine opened
    std::string key = fxcore::event_key(event);
    const auto found = watched_.find(key);
    // A first reading has nothing to be compared with, so it never yields a revision.
    if (found == watched_.end()) {
      watched_.emplace(std::move(key),
                       Watched{event, *release, following(event), {}, false, false});
      continue;
    }
    Watched& watched = found->second;
    // Must run before the stored event is overwritten below. Changes from several readings between
    // two polls are joined with "; " into one alert.
    if (std::string change = revision(watched.event, event); !change.empty())
      watched.change = watched.change.empty() ? std::move(change) : watched.change + "; " + change;
    if (!(watched.event == event)) {
      watched.event = event;
      watched.following = following(event);
    }
    // Set even when the event is equal, since release_time_ may now answer differently for it.
    watched.release = *release;
  }
}

std::vector<Alert> AlertEngine::poll() {
  std::vector<Alert> due;
  const sys_seconds now = clock_();
  for (auto entry = watched_.begin(); entry != watched_.end();) {
    auto& [key, watched] = *entry;
    if (now > watched.release + watched_after_release) {
      entry = watched_.erase(entry);
      continue;
    }
    const Following& rules = watched.following;
    if (rules.followed) {
      // The window runs from the lead time up to, but not including, the release: with 13:30 and a
      // 15 minute lead, from 13:15. A lead of 0 leaves it empty.
      if (!watched.upcoming_done && now < watched.release && now >= watched.release - rules.lead) {
        // Set whether or not give() agrees, so an id restored from an earlier run is not tried at
        // each poll. The id is spelled out here and must stay equal to what Alert::id() builds.
        watched.upcoming_done = true;
        if (give(std::string(to_string(AlertKind::upcoming)) + '|' + key))
          due.push_back(
              upcoming_alert(watched.event, watched.release, watched.release - now,
                             time_text_ ? time_text_(watched.release) : watched.event.time_text));
      }
      if (!watched.released_done && rules.on_release && !watched.event.actual.empty()) {
        watched.released_done = true;
        if (give(std::string(to_string(AlertKind::released)) + '|' + key))
          due.push_back(released_alert(watched.event, watched.release, now));
      }
      if (rules.on_revision && !watched.change.empty()) {
        Alert alert = revised_alert(watched.event, watched.release, now, watched.change);
        if (give(alert.id()))
          due.push_back(std::move(alert));
      }
    }
    // Cleared even when no rule wanted it, so turning revisions on later does not bring up old
    // changes.
    watched.change.clear();
    ++entry;
  }
  return due;
}

// Expects the oldest ids first, because forget_oldest() drops from the front.
void AlertEngine::restore_given(std::span<const std::string> given) {
  for (const std::string& entry : given)
    if (given_.insert(entry).second)
      given_order_.push_back(entry);
  forget_oldest();
}

void AlertEngine::forget_oldest() {
  if (given_order_.size() <= remembered)
    return;
  const auto drop = given_order_.size() - remembered;
  // The set is trimmed while the ordered list still holds the ids to drop; both must always
  // contain the same ids.
  for (std::size_t i = 0; i < drop; ++i)
    given_.erase(given_order_[i]);
  given_order_.erase(given_order_.begin(), given_order_.begin() + static_cast<long>(drop));
}

// Remembers the id and returns true only if it was not remembered yet. An id old enough to have
// been forgotten counts as new again.
bool AlertEngine::give(std::string id) {
  if (given_.contains(id))
    return false;
  given_.insert(id);
  given_order_.push_back(std::move(id));
  forget_oldest();
  return true;
}

}  // namespace fxproduct
