/*
 * Decides which alerts are due and words them. watch() stores events by key with their release
 * time; poll() walks that store, drops what is long past, applies the rule and builds an alert for
 * each event that has reached its moment. give() lets an alert through once per kind and event,
 * using a set for lookup and a list for age, and the two must always hold the same entries.
 */
#include "alert_engine.hpp"

#include <algorithm>
#include <utility>

namespace fxdesk {
namespace {

using namespace std::chrono;

// How long past its release an event stays watched, for a late actual figure.
constexpr auto watched_after_release = hours{12};

// These words begin the entries kept between runs; changing one would make saved entries stop
// matching, and their alerts could come again.
std::string_view kind_name(AlertKind kind) {
  return kind == AlertKind::released ? "released" : "upcoming";
}

std::string heading(const fxcore::CalendarEvent& event) {
  return event.currency.empty() ? event.name : event.currency + ' ' + event.name;
}

std::string impact_words(fxcore::Impact impact) {
  switch (impact) {
    case fxcore::Impact::high:
      return "High impact";
    case fxcore::Impact::medium:
      return "Medium impact";
    case fxcore::Impact::low:
      return "Low impact";
    case fxcore::Impact::non_economic:
      return "Non-economic";
    case fxcore::Impact::unknown:
      break;
  }
  return "Release";
}

Alert upcoming_alert(const fxcore::CalendarEvent& event, seconds until,
                     const std::string& time_text) {
  // Rounds up to whole minutes: 600 seconds give 10, 61 give 2 and 1 gives 1. poll() calls this
  // only before the release, so the title never says 0 min.
  const auto minutes = (until.count() + 59) / 60;
  Alert alert{AlertKind::upcoming, fxcore::event_key(event), {}, {}};
  alert.title = heading(event) + " in " + std::to_string(minutes) + " min";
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

// The site's own verdict where it gives one, else how the numbers compare.
std::string verdict(const fxcore::CalendarEvent& event) {
  if (event.actual.mark == fxcore::Outcome::better)
    return "better than expected";
  if (event.actual.mark == fxcore::Outcome::worse)
    return "worse than expected";
  // Without both numbers, or with different units, a comparison would mean nothing, so the alert
  // goes without a verdict.
  if (!event.actual.value || !event.forecast.value || event.actual.unit != event.forecast.unit)
    return {};
  if (*event.actual.value > *event.forecast.value)
    return "above forecast";
  if (*event.actual.value < *event.forecast.value)
    return "below forecast";
  return "as forecast";
}

// An actual of 0.4% against a forecast of 0.3%, with no verdict from the site, reads "Actual 0.4%
// against forecast 0.3%: above forecast."
Alert released_alert(const fxcore::CalendarEvent& event) {
  Alert alert{AlertKind::released, fxcore::event_key(event), {}, {}};
  alert.title = heading(event) + ": " + event.actual.text;
  alert.text = "Actual " + event.actual.text;
  if (!event.forecast.empty())
    alert.text += " against forecast " + event.forecast.text;
  if (const std::string words = verdict(event); !words.empty())
    alert.text += ": " + words;
  alert.text += '.';
  return alert;
}

}  // namespace

bool AlertRule::follows(const fxcore::CalendarEvent& event) const {
  // Unknown and non-economic events are ruled out by name, so only the graded levels depend on the
  // enum's order.
  if (!enabled || event.impact == fxcore::Impact::unknown ||
      event.impact == fxcore::Impact::non_economic || event.impact < lowest_impact)
    return false;
  // An empty list follows every currency. The comparison is exact, so "usd" would not match "USD".
  return currencies.empty() ||
         std::find(currencies.begin(), currencies.end(), event.currency) != currencies.end();
}

// opened_at_ calls clock_, so clock_ has to be declared before it in the class.
AlertEngine::AlertEngine(Clock clock, ReleaseTime release_time, AlertRule rule)
    : clock_(std::move(clock)),
      release_time_(std::move(release_time)),
      rule_(std::move(rule)),
      opened_at_(clock_()) {}

void AlertEngine::watch(std::span<const fxcore::CalendarEvent> events) {
  for (const fxcore::CalendarEvent& event : events) {
    const auto release = release_time_(event);
    if (!release || *release < opened_at_)
      continue;  // no time to warn at, or released before the window opened
    // An event seen again replaces its stored copy, which is how a newly published actual reaches
    // poll().
    watched_.insert_or_assign(fxcore::event_key(event), Watched{event, *release});
  }
}

std::vector<Alert> AlertEngine::poll() {
  std::vector<Alert> due;
  const sys_seconds now = clock_();
  const minutes lead{std::max(0, rule_.minutes_before)};
  for (auto entry = watched_.begin(); entry != watched_.end();) {
    const auto& [key, watched] = *entry;
    if (now > watched.release + watched_after_release) {
      // erase() returns the next entry, so this path must skip the increment at the end of the
      // loop.
      entry = watched_.erase(entry);
      continue;
    }
    if (rule_.follows(watched.event)) {
      // For a release at 13:30 and a lead of 10 minutes this holds from 13:20 up to, but not
      // including, 13:30; a lead of 0 gives no warning. give() stands last because it records the
      // alert: called earlier, it would use up alerts that are not yet due.
      if (now < watched.release && now >= watched.release - lead && give(AlertKind::upcoming, key))
        due.push_back(
            upcoming_alert(watched.event, watched.release - now,
                           time_text_ ? time_text_(watched.release) : watched.event.time_text));
      if (rule_.on_release && !watched.event.actual.empty() && give(AlertKind::released, key))
        due.push_back(released_alert(watched.event));
    }
    ++entry;
  }
  return due;
}

void AlertEngine::restore_given(std::span<const std::string> given) {
  // Expects the oldest entry first, as given_order_ keeps them; duplicates are skipped.
  for (const std::string& entry : given)
    if (given_.insert(entry).second)
      given_order_.push_back(entry);
  forget_oldest();
}

void AlertEngine::forget_oldest() {
  if (given_order_.size() <= remembered)
    return;
  const auto drop = given_order_.size() - remembered;
  // The set entries are looked up through the list, so they must go before the list is cut.
  for (std::size_t i = 0; i < drop; ++i)
    given_.erase(given_order_[i]);
  given_order_.erase(given_order_.begin(), given_order_.begin() + static_cast<long>(drop));
}

bool AlertEngine::give(AlertKind kind, const std::string& key) {
  std::string entry(kind_name(kind));
  entry += '|';
  entry += key;
  // Already given, in this run or a restored one.
  if (!given_.insert(entry).second)
    return false;
  given_order_.push_back(std::move(entry));
  forget_oldest();
  return true;
}

}  // namespace fxdesk
