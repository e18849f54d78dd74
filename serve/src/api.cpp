/*
 * Answers the service's HTTP requests from the event store, the change feed and the keeper's
 * fetches. handle picks the method for a path and turns RequestError and StoreError into error
 * replies, so the helpers that read parameters simply throw. Answers from the store return at
 * once, and calendar answers and near releases are kept until poll_changes sees a change or the
 * day turns. Comparisons and news items need a fetch: requests with the same key wait together in
 * waiting_, a job runs through the keeper, and its result comes back through post_ to fill
 * fetched_ and answer them.
 */
#include "api.hpp"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <system_error>

#include "bridge_files.hpp"
#include "calendar_reader.hpp"
#include "comparison.hpp"
#include "fetch_watch.hpp"
#include "fxdesk/version.hpp"
#include "fxproduct/config.hpp"
#include "fxproduct/export.hpp"
#include "fxproduct/history.hpp"
#include "fxproduct/source.hpp"
#include "fxproduct/zones.hpp"
#include "fxstore/store_address.hpp"
#include "kelo/kelo.hpp"
#include "output_format.hpp"
#include "period.hpp"
#include "queries.hpp"
#include "symbols.hpp"
#include "time_zones.hpp"

namespace fxserve {
namespace {

using namespace std::chrono;
using Json = nlohmann::ordered_json;
using fxcore::EventSource;

// Also decides the "more" flag in changes(): a page of exactly this many items tells the client to
// ask again from the returned cursor.
constexpr std::size_t most_changes = 1000;
constexpr std::size_t most_backlog = 50'000;
// Applies to comparisons and news items, which come from outside the store and so are not dropped
// when the store changes.
constexpr auto fetched_answer_life = minutes{5};
// Distinct calendar queries kept before the whole cache is emptied.
constexpr std::size_t most_kept_answers = 512;

// Bytes that are not valid UTF-8 are replaced, since the library's default is to throw, and error
// messages quote request text. The indent of -1 keeps the result on one line, with line breaks
// inside strings escaped; stream_text relies on that for its single "data:" line.
std::string dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Reply json_reply(const Json& json) {
  return {200, dump(json), "application/json", {}};
}

sys_seconds now_seconds() {
  return time_point_cast<seconds>(system_clock::now());
}

// An empty text means there is no value, and clients get null for it instead of "".
Json text_or_null(const std::string& text) {
  return text.empty() ? Json(nullptr) : Json(text);
}

Json time_or_null(const std::optional<sys_seconds>& at) {
  return at ? Json(fxproduct::iso_instant(*at)) : Json(nullptr);
}

// Each alert channel: whether it keeps failing, its last error (never a secret) and its queue.
Json alert_channels(const std::vector<fxproduct::ChannelHealth>& channels) {
  Json list = Json::array();
  for (const fxproduct::ChannelHealth& channel : channels)
    list.push_back(
        {{"name", channel.name},
         {"status", channel.failing ? "failing" : "ok"},
         {"failures_in_a_row", channel.failures_in_a_row},
         {"last_error", channel.last_error.empty() ? Json(nullptr) : Json(channel.last_error)},
         {"last_delivered", time_or_null(channel.last_delivered)},
         {"pending", channel.pending}});
  return list;
}

Json number_or_null(const std::optional<double>& value) {
  return value ? Json(*value) : Json(nullptr);
}

std::optional<double> surprise_of(const fxcore::CalendarEvent& event) {
  return fxproduct::surprise(event.actual, event.forecast);
}

// Without a "source" parameter the request means Forex Factory. Any other unknown word is refused,
// not replaced by the default.
EventSource source_of(const Target& target) {
  const auto name = target.get("source").value_or("forex_factory");
  if (name == "forex_factory")
    return EventSource::forex_factory;
  if (name == "fx_street")
    return EventSource::fx_street;
  throw RequestError(400, "source: \"forex_factory\" or \"fx_street\", not \"" + name + "\"");
}

std::string zone_of(const Target& target, const ServeOptions& options) {
  const auto zone = target.get("tz").value_or(options.zone);
  if (!fxcli::is_known_zone(zone))
    throw RequestError(400, "tz: unknown time zone \"" + zone + "\"");
  return zone;
}

// No parameter means no impact filter, for either source. The word is checked before the source,
// so a misspelt level is reported as such even for FX Street, and a valid level for FX Street is
// still refused because it could match nothing meaningful.
std::optional<fxcore::Impact> impact_of(const Target& target, EventSource source) {
  const auto name = target.get("impact");
  if (!name)
    return std::nullopt;
  const fxcore::Impact impact = fxcore::impact_from_string(*name);
  if (impact != fxcore::Impact::low && impact != fxcore::Impact::medium &&
      impact != fxcore::Impact::high)
    throw RequestError(400, "impact: \"low\", \"medium\" or \"high\", not \"" + *name + "\"");
  if (source == EventSource::fx_street)
    throw RequestError(400, "impact: FX Street gives no impact levels");
  return impact;
}

// Holds the spelling known_currency returns, not the client's, and a set, so a code listed twice
// counts once. One unknown code refuses the whole request.
std::set<std::string> currencies_of(const Target& target) {
  std::set<std::string> currencies;
  for (const std::string& code : split_list(target.get("currency").value_or(""))) {
    auto known = fxproduct::known_currency(code);
    if (!known)
      throw RequestError(400, "currency: \"" + code + "\" is not a currency the calendars list");
    currencies.insert(std::move(*known));
  }
  return currencies;
}

// The parameter must be present, because target.get is dereferenced unchecked; days_of makes sure
// of that before calling.
fxcli::Date date_parameter(const Target& target, std::string_view name) {
  try {
    return fxcli::parse_date(*target.get(name));
  } catch (const std::exception&) {
    throw RequestError(
        400, std::string(name) + ": a day written YYYY-MM-DD, not \"" + *target.get(name) + "\"");
  }
}

// The period a "period=" word names: "today", "tomorrow", "yesterday", "week", "next-week",
// "month", "next-month".
fxcli::Period period_named(const std::string& name) {
  using Kind = fxcli::Period::Kind;
  fxcli::Period period;
  if (name == "today")
    period.kind = Kind::today;
  else if (name == "tomorrow")
    period.kind = Kind::tomorrow;
  else if (name == "yesterday")
    period.kind = Kind::yesterday;
  else if (name == "week" || name == "next-week")
    period.kind = Kind::week;
  else if (name == "month" || name == "next-month")
    period.kind = Kind::month;
  else
    throw RequestError(400,
                       "period: today, tomorrow, yesterday, week, next-week, month or "
                       "next-month, not \"" +
                           name + "\"");
  // "next-week" and "week" share a kind and differ only in this flag: the first gives week with
  // next true, the second week with next false.
  period.next = name.starts_with("next-");
  return period;
}

// The days a calendar request asks for: `period=` or `from=`/`to=` (this week by default).
std::pair<fxcli::Date, fxcli::Date> days_of(const Target& target, fxcli::Date today) {
  const auto period = target.get("period");
  // True when either end is given, so that a lone "from" or "to" reaches the check below and is
  // refused, not silently answered with this week.
  const bool range = target.get("from") || target.get("to");
  if (period && range)
    throw RequestError(400, "give period or from and to, not both");
  if (!range)
    return period_named(period.value_or("week")).days(today);
  if (!target.get("from") || !target.get("to"))
    throw RequestError(400, "from and to go together");
  const fxcli::Date first = date_parameter(target, "from");
  const fxcli::Date last = date_parameter(target, "to");
  if (last < first)
    throw RequestError(400, "to is before from");
  // Both ends belong to the range, so the number of days is the difference plus one: the 1st to
  // the 7th differ by 6 but cover 7 days. A difference equal to the limit is therefore already one
  // day too many, hence >=.
  if (sys_days{last} - sys_days{first} >= days{fxcli::longest_range_days})
    throw RequestError(400,
                       "a range of at most " + std::to_string(fxcli::longest_range_days) + " days");
  return {first, last};
}

// A missing parameter gives 15 minutes; a malformed one is an error and never falls back to that
// default.
std::chrono::seconds duration_of(const Target& target, std::string_view name) {
  const auto text = target.get(name);
  if (!text)
    return minutes{15};
  try {
    return parse_duration(*text);
  } catch (const std::exception&) {
    throw RequestError(
        400, std::string(name) + ": a duration such as 15m, 90s or 1h, not \"" + *text + "\"");
  }
}

// Folds the store's kinds into the five words clients filter stream events by. Three kinds become
// "revised", and change_json names which value it was in "field". The switch has no default, so a
// compiler can warn when a new kind is added; event_gone leaves it for the last return.
std::string change_kind(fxstore::ChangeKind kind) {
  switch (kind) {
    case fxstore::ChangeKind::actual_released:
      return "released";
    case fxstore::ChangeKind::forecast_revised:
    case fxstore::ChangeKind::previous_revised:
    case fxstore::ChangeKind::impact_changed:
      return "revised";
    case fxstore::ChangeKind::time_moved:
      return "moved";
    case fxstore::ChangeKind::event_added:
      return "added";
    case fxstore::ChangeKind::event_gone:
      break;
  }
  return "gone";
}

// "seconds_to_go" is signed: one minute before the release it is 60, one minute after it is -60.
// The caller passes the same now for every release of an answer so that the numbers agree with
// each other.
Json release_json(const Release& release, sys_seconds now) {
  return Json{{"key", release.key},
              {"currency", release.currency},
              {"event", release.name},
              {"impact", fxcore::to_string(release.impact)},
              {"at", fxproduct::iso_instant(release.at)},
              {"seconds_to_go", (release.at - now).count()}};
}

// calendar_json returns text. Parsing it back lets event() and next() add fields to single rows,
// while calendar() splices the text in unparsed.
Json rows_of(const std::string& json_array) {
  return Json::parse(json_array);
}

}  // namespace

// Every error has the same shape, {"error":{"status":...,"message":...}}, with the status repeated
// in the body for clients that see only that.
Reply error_reply(int status, std::string_view message) {
  Json json{{"error", {{"status", status}, {"message", message}}}};
  return {status, dump(json), "application/json", {}};
}

// Gives a fixed set of names whatever paths clients send: every event key falls under "events" and
// every unknown path under "other". Listed routes must match exactly, so "/v1/news/item" is not
// taken for "/v1/news".
std::string route_of(std::string_view path) {
  static const std::pair<std::string_view, std::string_view> routes[] = {
      {"/v1/calendar", "calendar"},
      {"/v1/next", "next"},
      {"/v1/changes", "changes"},
      {"/v1/compare", "compare"},
      {"/v1/news", "news"},
      {"/v1/news/item", "news_item"},
      {"/v1/health", "health"},
      {"/metrics", "metrics"},
      {"/v1/stream", "stream"},
      {"/v1/blackout", "blackout"},
      {"/v1/calendar.ics", "calendar_ics"},
  };
  for (const auto& [route, name] : routes)
    if (path == route)
      return std::string(name);
  if (path.starts_with("/v1/events/"))
    return "events";
  return "other";
}

// store_ is opened with the member store_file_, because the parameter of nearly the same name has
// been moved from by then. feed_ is built from store_, so store_ has to be initialised first; that
// order follows the members' declarations in the class, not this list.
Api::Api(const ServeOptions& options, std::filesystem::path store_file, Keeper& keeper, Post post)
    : options_(options),
      store_file_(std::move(store_file)),
      keeper_(keeper),
      post_(std::move(post)),
      store_(store_file_),
      feed_(ChangeFeed::from_now(store_, now_seconds())) {}

// Drops what was computed from the store. fetched_ stays, as its entries expire by age.
void Api::forget_answers() {
  answers_.clear();
  near_releases_.reset();
}

// Returns the stream text of the changes since the last call, or an empty string when there are
// none or the store fails. It does not throw standard exceptions: a failure is kept in
// store_problem_, where health() reports it, and the next successful call clears it.
std::string Api::poll_changes() {
  std::string text;
  try {
    const std::vector<FeedItem> items = feed_.unread();
    if (!items.empty()) {
      // The text is built before the items are marked read. It can throw, since change_json reads
      // the store, and then the same items are read again on the next call instead of being lost.
      text = stream_text(items);
      feed_.mark_read(items.back().cursor);
      forget_answers();
    }
  } catch (const std::exception& error) {
    // The time of the first failure is kept while the message follows the latest one, so "since"
    // in the health answer tells how long the store has been failing.
    if (!store_problem_)
      store_problem_ = StoreProblem{error.what(), now_seconds()};
    else
      store_problem_->message = error.what();
    return {};
  }
  store_problem_.reset();
  return text;
}

// Serves a client that reconnects with the id of the last event it got. Without an id there is
// nothing to catch up on; an id that does not parse is a 400, so the client learns that it may
// have missed changes.
std::string Api::stream_backlog(const std::optional<std::string>& last_event_id) {
  if (!last_event_id)
    return {};
  const auto cursor = parse_cursor(*last_event_id);
  if (!cursor)
    throw RequestError(400, "Last-Event-ID: not a cursor of this service");
  return stream_text(feed_.after(*cursor, most_backlog));
}

// One change as a single line of JSON, used both as stream data and as a row of changes(). "kind"
// is the broad word, "change" the store's exact one.
std::string Api::change_json(const FeedItem& item) const {
  const fxstore::Change& change = item.change;
  Json json{{"id", to_string(item.cursor)},
            {"kind", change_kind(change.kind)},
            {"change", fxstore::to_string(change.kind)},
            {"key", change.event_key},
            {"source", fxcore::to_string(change.source)},
            {"date", change.date ? Json(fxcli::format_date(*change.date)) : Json(nullptr)},
            {"currency", change.currency},
            {"event", change.name},
            {"old", text_or_null(change.old_text)},
            {"new", text_or_null(change.new_text)},
            {"at", fxproduct::iso_instant(change.at)}};
  if (change.kind == fxstore::ChangeKind::forecast_revised)
    json["field"] = "forecast";
  else if (change.kind == fxstore::ChangeKind::previous_revised)
    json["field"] = "previous";
  else if (change.kind == fxstore::ChangeKind::impact_changed)
    json["field"] = "impact";
  // A release also carries the event's figures, read from the store now, not at the time of the
  // change, so a later correction shows here too. The store is searched by day, so a change
  // without a date is skipped, and if no event has the key these fields are simply absent.
  if (change.kind == fxstore::ChangeKind::actual_released && change.date) {
    for (const fxstore::StoredEvent& stored :
         store_.events({change.source, *change.date, *change.date}))
      if (fxcore::event_key(stored.event) == change.event_key) {
        const fxcore::CalendarEvent& event = stored.event;
        json["actual"] = text_or_null(event.actual.text);
        json["actual_value"] = number_or_null(event.actual.value);
        json["actual_mark"] = event.actual.mark == fxcore::Outcome::none
                                  ? Json(nullptr)
                                  : Json(fxcore::to_string(event.actual.mark));
        json["forecast"] = text_or_null(event.forecast.text);
        json["forecast_value"] = number_or_null(event.forecast.value);
        json["surprise"] = number_or_null(surprise_of(event));
        break;
      }
  }
  return dump(json);
}

// Builds server-sent events: an id line, an event line, a data line and the blank line that ends
// each event. The id is the cursor a client sends back as Last-Event-ID, which stream_backlog
// reads.
std::string Api::stream_text(const std::vector<FeedItem>& items) const {
  std::string text;
  for (const FeedItem& item : items)
    text.append("id: ")
        .append(to_string(item.cursor))
        .append("\nevent: ")
        .append(change_kind(item.change.kind))
        .append("\ndata: ")
        .append(change_json(item))
        .append("\n\n");
  return text;
}

// respond may be called after this returns: compare and news_item keep a copy of it when they have
// to wait for a fetch. Their parameter checks throw before that copy is made, so the catch blocks
// below answer such a request once.
void Api::handle(const Target& target, std::size_t stream_clients, const Metrics& metrics,
                 const Respond& respond) {
  const std::string& path = target.path;
  try {
    if (path == "/v1/health")
      return respond(health(stream_clients));
    if (path == "/metrics") {
      std::map<std::string, FetchCounts> fetches;
      for (const auto& [source, status] : keeper_.status())
        fetches[source] = status.counts;
      // The error_code form does not throw; when the size cannot be read the metric is 0, while
      // health() gives null.
      std::error_code error;
      const auto bytes = std::filesystem::file_size(store_file_, error);
      return respond({200,
                      metrics.text(stream_clients, fetches, error ? 0 : bytes),
                      "text/plain; version=0.0.4",
                      {}});
    }
    if (path == "/v1/news") {
      const auto news = keeper_.news_json();
      if (!news)
        return respond(error_reply(503, "the news has not been fetched yet"));
      // The stories are already JSON text and are wrapped without parsing. Trailing newlines are
      // cut before the closing brace; the loop always ends, because the prefix before them holds
      // none.
      std::string body = "{\"stories\":" + *news;
      while (body.back() == '\n')
        body.pop_back();
      return respond({200, body + "}", "application/json", {}});
    }
    if (path == "/v1/news/item")
      return news_item(target, respond);
    if (path == "/v1/compare")
      return compare(target, respond);
    // The key is whatever follows "/v1/events/", which is 11 characters long.
    if (path.starts_with("/v1/events/"))
      return respond(event(std::string_view(path).substr(11)));

    // The answers below are kept until the store changes, or the day does.
    const auto today = service_today();
    // Words such as "today" and "week" mean other dates after midnight, so a kept answer for
    // "period=today" would show yesterday's events. This check comes before the first use of
    // answers_ and near_releases_ below.
    if (answers_day_ != today) {
      forget_answers();
      answers_day_ = today;
    }
    Reply reply;
    if (path == "/v1/calendar") {
      // The key is built from all parameters, even ones calendar() ignores, so an unknown
      // parameter only costs a separate entry. The same query with its parameters in another order
      // may be kept twice.
      std::string key = "calendar?";
      for (const auto& [name, value] : target.parameters)
        key.append(name).append("=").append(value).append("&");
      if (const auto kept = answers_.find(key); kept != answers_.end())
        return respond({200, kept->second, "application/json", {}});
      reply = calendar(target);
      // Emptying everything keeps the limit simple and bounds memory; the next requests fill the
      // cache again. Only successful answers get here, since calendar() throws on a bad request.
      if (answers_.size() >= most_kept_answers)
        answers_.clear();
      answers_.emplace(std::move(key), reply.body);
      return respond(std::move(reply));
    }
    if (path == "/v1/calendar.ics")
      return respond(calendar_ics(target));
    if (path == "/v1/next")
      return respond(next(target));
    if (path == "/v1/changes")
      return respond(changes(target));
    if (path == "/v1/blackout") {
      std::vector<std::pair<std::string, std::vector<std::string>>> symbols;
      const auto listed = split_list(target.get("symbols").value_or(""));
      if (listed.empty())
        throw RequestError(400, "symbols: one or more, such as EURUSD,XAUUSD");
      if (listed.size() > 64)
        throw RequestError(400, "symbols: at most 64");
      // The impact is read as for Forex Factory because near_releases() holds only that source's
      // events. Without the parameter only high-impact releases count.
      const auto impact = impact_of(target, EventSource::forex_factory);
      return respond(blackout(listed, duration_of(target, "before"), duration_of(target, "after"),
                              impact.value_or(fxcore::Impact::high), nullptr));
    }
    if (path == "/v1/stream")  // the server handles the stream; a stray call lands here
      return respond(error_reply(400, "the stream needs Accept: text/event-stream"));
    respond(error_reply(404, "no such address: " + path));
  } catch (const RequestError& error) {
    respond(error_reply(error.status(), error.what()));
  } catch (const fxstore::StoreError& error) {
    respond(error_reply(503, std::string("the event store cannot be read: ") + error.what()));
  }
}

// The calendar view a request's parameters ask for: its filters, zones and days.
fxcli::CalendarView Api::calendar_view_of(const Target& target, EventSource source) const {
  fxcli::CalendarView view;
  view.currencies = currencies_of(target);
  view.lowest_impact = impact_of(target, source);
  view.display_zone = zone_of(target, options_);
  // The stored dates and times are read in the page zone and shown in the display zone. The client
  // chooses only the latter; a wrong page zone would shift every event.
  view.page_zone = stored_zone(source, options_.page_zone);
  const auto [first, last] = days_of(target, service_today());
  view.first_day = first;
  view.last_day = last;
  return view;
}

// Both days are set by calendar_view_of, which is why they are dereferenced without a check.
Reply Api::calendar(const Target& target) {
  const EventSource source = source_of(target);
  const fxcli::CalendarView view = calendar_view_of(target, source);
  const fxcli::Date first = *view.first_day;
  const fxcli::Date last = *view.last_day;
  const auto events = listed_events(store_, source, first, last);
  std::string body = dump(Json{{"source", fxcore::to_string(source)},
                               {"from", fxcli::format_date(first)},
                               {"to", fxcli::format_date(last)},
                               {"zone", view.display_zone}});
  // Removes the closing brace so that the rows can be spliced in as text: {"zone":"UTC"} becomes
  // {"zone":"UTC","events":[...]}. This needs a head with at least one field, or the comma would
  // come first.
  body.pop_back();
  body.append(",\"events\":").append(calendar_json(events, view)).append("}");
  return {200, std::move(body), "application/json", {}};
}

// A feed for calendar applications: the calendar's events as iCalendar entries whose UIDs stay
// and whose SEQUENCE grows with each revision the store saw, so that a subscribed calendar
// updates its entries instead of doubling them. `alarm=N` adds a reminder N minutes before each
// high-impact release.
Reply Api::calendar_ics(const Target& target) {
  const EventSource source = source_of(target);
  const fxcli::CalendarView view = calendar_view_of(target, source);
  const fxcli::Date first = *view.first_day;
  const fxcli::Date last = *view.last_day;
  fxproduct::IcsOptions ics;
  if (const auto alarm = target.get("alarm")) {
    int minutes_before = -1;
    const auto [end, error] =
        std::from_chars(alarm->data(), alarm->data() + alarm->size(), minutes_before);
    // The whole text must be a number, so "15m" is refused because parsing stops at the "m". 0 is
    // allowed, and 1440 is one full day.
    if (error != std::errc() || end != alarm->data() + alarm->size() || minutes_before < 0 ||
        minutes_before > 24 * 60)
      throw RequestError(400,
                         "alarm: minutes before the release, 0 to 1440, not \"" + *alarm + "\"");
    ics.alarm_impacts = {fxcore::Impact::high};
    ics.alarm_before = minutes{minutes_before};
  }
  // Sequence numbers come from the stored events with their revisions, for the whole range and
  // before any filter. The entries themselves come from the filtered list below.
  ics.sequences = fxproduct::ics_sequences(store_.events({source, first, last}));
  const fxcore::CalendarEvents events =
      fxproduct::shown_events(listed_events(store_, source, first, last), view);
  return {200,
          fxproduct::ics_text(events, fxproduct::export_zones(view), ics),
          "text/calendar; charset=utf-8",
          {}};
}

// One event with its revisions and the earlier releases of the same name and currency. An empty or
// overlong key gets the same 404 as an unknown one, without a search in the store.
Reply Api::event(std::string_view key) {
  if (key.empty() || key.size() > 512)
    throw RequestError(404, "no such event");
  auto found = find_event(store_, key, service_today());
  if (!found)
    throw RequestError(404, "no event with the key \"" + std::string(key) + "\"");
  const fxcore::CalendarEvent& event = found->event;
  // The view sets zones and no filters, so calendar_json can leave no event out. The at(0) below
  // and the matching of history rows by index depend on that.
  fxcli::CalendarView view;
  view.display_zone = options_.zone;
  view.page_zone = stored_zone(event.source, options_.page_zone);
  Json json{{"key", std::string(key)}};
  json["event"] = rows_of(calendar_json({event}, view)).at(0);
  json["surprise"] = number_or_null(surprise_of(event));
  json["gone"] = found->gone;
  json["first_seen"] = fxproduct::iso_instant(found->first_seen);
  json["last_seen"] = fxproduct::iso_instant(found->last_seen);
  Json revisions = Json::array();
  for (const fxstore::Revision& revision : found->revisions)
    revisions.push_back({{"field", revision.field},
                         {"old", text_or_null(revision.old_text)},
                         {"new", text_or_null(revision.new_text)},
                         {"at", fxproduct::iso_instant(revision.at)}});
  json["revisions"] = std::move(revisions);
  fxcore::CalendarEvents past;
  for (fxstore::StoredEvent& stored : store_.history(event.source, event.currency, event.name))
    past.push_back(std::move(stored.event));
  Json history = rows_of(calendar_json(past, view));
  // Row i belongs to past[i], so the order of past must not change between calendar_json and this
  // loop.
  for (std::size_t i = 0; i < past.size(); ++i)
    history[i]["surprise"] = number_or_null(surprise_of(past[i]));
  json["history"] = std::move(history);
  return json_reply(json);
}

// The coming releases, soonest first, with the time left to each. The answer is not cached,
// because "seconds_to_go" changes every second.
Reply Api::next(const Target& target) {
  const EventSource source = source_of(target);
  fxcli::CalendarView view;
  view.currencies = currencies_of(target);
  view.lowest_impact = impact_of(target, source);
  view.display_zone = zone_of(target, options_);
  view.page_zone = stored_zone(source, options_.page_zone);
  std::size_t limit = 10;
  if (const auto text = target.get("limit")) {
    std::size_t parsed = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), parsed);
    // Parsing must consume the whole text, and an unsigned type makes "-1" fail outright.
    if (error != std::errc() || end != text->data() + text->size() || parsed < 1 || parsed > 100)
      throw RequestError(400, "limit: a number from 1 to 100");
    limit = parsed;
  }
  const auto today = service_today();
  const sys_seconds now = now_seconds();
  std::vector<std::pair<sys_seconds, fxcore::CalendarEvent>> coming;
  // The list starts a day early because the page zone's day can lag behind the service's: at 08:00
  // on Tuesday in Tokyo it is still 19:00 on Monday in New York in summer. Releases already past
  // are dropped below by their instant, not by their date.
  for (fxcore::CalendarEvent& event :
       listed_events(store_, source, year_month_day{sys_days{today} - days{1}},
                     year_month_day{sys_days{today} + days{15}})) {
    // Events without a date or a time of day have no instant and cannot be counted down to, so
    // they are left out.
    const auto at = fxproduct::release_instant(event, view.page_zone);
    if (at && *at >= now && fxcli::passes_filters(event, fxcli::shown_time(event, view), view))
      coming.emplace_back(*at, std::move(event));
  }
  // A stable sort leaves releases of the same instant in the order the store listed them, so the
  // answer does not jump between calls.
  std::stable_sort(coming.begin(), coming.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Cut only after sorting and filtering, so the limit keeps the soonest matching releases.
  if (coming.size() > limit)
    coming.resize(limit);
  fxcore::CalendarEvents events;
  for (const auto& entry : coming)
    events.push_back(entry.second);
  Json rows = rows_of(calendar_json(events, view));
  // Rows and coming run in step: the events were filtered with the same view above, so
  // calendar_json is expected to return one row for each, in order.
  for (std::size_t i = 0; i < coming.size(); ++i) {
    rows[i]["key"] = fxcore::event_key(coming[i].second);
    rows[i]["at"] = fxproduct::iso_instant(coming[i].first);
    rows[i]["seconds_to_go"] = (coming[i].first - now).count();
  }
  return json_reply(Json{{"now", fxproduct::iso_instant(now)}, {"events", std::move(rows)}});
}

// Lets a client that does not use the stream page through changes: it sends the returned cursor as
// the next "since". With no new changes it gets its own cursor back, so it can always store what
// it receives.
Reply Api::changes(const Target& target) {
  const auto since = target.get("since");
  if (!since)
    throw RequestError(400, "since: the cursor of the last change seen (or a UTC time)");
  const auto cursor = parse_cursor(*since);
  if (!cursor)
    throw RequestError(400, "since: not a cursor of this service");
  const auto items = feed_.after(*cursor, most_changes);
  Json list = Json::array();
  for (const FeedItem& item : items)
    list.push_back(Json::parse(change_json(item)));
  return json_reply(
      Json{{"changes", std::move(list)},
           {"cursor", items.empty() ? to_string(*cursor) : to_string(items.back().cursor)},
           {"more", items.size() == most_changes}});
}

// Computed on first use and kept until forget_answers. The reference is valid only until then, so
// callers use it at once and do not store it.
const std::vector<Release>& Api::near_releases() {
  if (!near_releases_) {
    const auto today = service_today();
    // Reaches back two days because a release that has already happened can still hold a symbol
    // restricted through the "after" span, and because the page zone's date can differ from the
    // service's.
    near_releases_ = releases_of(
        listed_events(store_, EventSource::forex_factory, year_month_day{sys_days{today} - days{2}},
                      year_month_day{sys_days{today} + days{15}}),
        stored_zone(EventSource::forex_factory, options_.page_zone));
  }
  return *near_releases_;
}

// Tells for each symbol whether a release is near enough to restrict it. Callers check the day
// first, since near_releases() may hold a list made yesterday. A csv that is not null also
// receives the same answer as CSV, so both forms agree.
Reply Api::blackout(const std::vector<std::string>& symbols, std::chrono::seconds before,
                    std::chrono::seconds after, fxcore::Impact lowest, std::string* csv) {
  std::vector<std::pair<std::string, std::vector<std::string>>> asked;
  // All symbols are resolved before anything is computed, so one unknown symbol refuses the
  // request and leaves csv untouched.
  for (const std::string& symbol : symbols) {
    auto currencies = symbol_currencies(symbol);
    if (!currencies)
      throw RequestError(
          400, "symbols: \"" + symbol + "\" is neither a currency pair nor a known metal or index");
    asked.emplace_back(symbol, std::move(*currencies));
  }
  // Taken once, so that the restriction, "now" and every "seconds_to_go" describe the same second.
  const sys_seconds now = now_seconds();
  const Blackout answer = blackout_at(asked, near_releases(), {before, after, lowest}, now);
  if (csv != nullptr)
    *csv = blackout_csv(answer);
  Json list = Json::array();
  for (const SymbolBlackout& symbol : answer.symbols) {
    Json releases = Json::array();
    for (const Release& release : symbol.releases)
      releases.push_back(release_json(release, now));
    list.push_back({{"symbol", symbol.symbol},
                    {"currencies", symbol.currencies},
                    {"restricted", symbol.restricted},
                    {"until", time_or_null(symbol.until)},
                    {"next_from", time_or_null(symbol.next_from)},
                    {"releases", std::move(releases)}});
  }
  return json_reply(Json{{"now", fxproduct::iso_instant(now)},
                         {"restricted", answer.restricted},
                         {"until", time_or_null(answer.until)},
                         {"before_seconds", before.count()},
                         {"after_seconds", after.count()},
                         {"impact", fxcore::to_string(lowest)},
                         {"symbols", std::move(list)}});
}

// Answers everyone still waiting for a fetch with 503, so no connection is left without a reply at
// shutdown. The map is emptied before any waiter is called, so a waiter that leads to a new entry
// in waiting_ does not disturb this loop.
void Api::cancel_waiting() {
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& entry : waiting)
    for (const Respond& waiter : entry.second)
      waiter(error_reply(503, "the service is stopping"));
}

// The blackout for the configured bridge symbols, with the CSV form in csv. It does not come
// through handle, so it makes the same day check itself.
Reply Api::bridge_blackout(std::string& csv) {
  const auto today = service_today();
  if (answers_day_ != today) {
    forget_answers();
    answers_day_ = today;
  }
  return blackout(options_.bridge_symbols, options_.bridge_before, options_.bridge_after,
                  fxcore::impact_from_string(options_.bridge_impact), &csv);
}

// Reports the state poll_changes last recorded and does not query events itself, so it still
// answers with full details when the store fails.
Reply Api::health(std::size_t stream_clients) {
  Json sources = Json::object();
  for (const auto& [name, status] : keeper_.status())
    sources[name] = {{"last_success", time_or_null(status.last_success)},
                     {"last_failure", time_or_null(status.last_failure)},
                     {"fetches", status.counts.fetches},
                     {"failures", status.counts.failures}};
  std::error_code error;
  const auto bytes = std::filesystem::file_size(store_file_, error);
  Json store{{"address", fxstore::shown_address(store_file_.string())},
             {"reachable", !store_problem_},
             {"error", store_problem_ ? Json(store_problem_->message) : Json(nullptr)},
             {"since",
              store_problem_ ? Json(fxproduct::iso_instant(store_problem_->since)) : Json(nullptr)},
             {"repair", store_.repair() ? Json(fxstore::describe(*store_.repair(), store_file_))
                                        : Json(nullptr)}};
  // The body stays complete when the store is unreachable; only "status" and the HTTP status below
  // change.
  Reply reply = json_reply(Json{{"status", store_problem_ ? "store_unreachable" : "ok"},
                                {"version", FXDESK_VERSION_STRING},
                                {"source", keeper_.is_demo() ? "demo" : "scraping_service"},
                                {"sources", std::move(sources)},
                                {"store", std::move(store)},
                                {"store_bytes", error ? Json(nullptr) : Json(bytes)},
                                {"stream_clients", stream_clients},
                                {"cursor", to_string(feed_.position())},
                                {"channels", alert_channels(keeper_.alert_channels())}});
  // A monitor that reads only the status sees that nothing can be answered from the store.
  if (store_problem_)
    reply.status = 503;
  return reply;
}

// Compares the calendars for a period, which needs a fetch. The answer comes from fetched_ if
// fresh enough, otherwise from a job that all requests with the same key share.
void Api::compare(const Target& target, const Respond& respond) {
  const std::string period_name = target.get("period").value_or("week");
  fxcli::ComparisonRequest request;
  request.period = period_named(period_name);
  request.view.display_zone = zone_of(target, options_);
  request.view.page_zone = options_.page_zone;
  request.view.currencies = currencies_of(target);
  request.view.lowest_impact = impact_of(target, EventSource::forex_factory);
  request.store_file = store_file_;
  // The prefix keeps these keys apart from the "news?" ones, as both kinds share fetched_ and
  // waiting_.
  std::string key = "compare?";
  for (const auto& [name, value] : target.parameters)
    key.append(name).append("=").append(value).append("&");
  // The age is measured with the steady clock, so setting the system time neither extends nor ends
  // an answer's life.
  if (const auto kept = fetched_.find(key);
      kept != fetched_.end() && steady_clock::now() - kept->second.first < fetched_answer_life)
    return respond({200, kept->second.second, "application/json", {}});
  auto& waiting = waiting_[key];
  waiting.push_back(respond);
  // Only the first waiter starts a fetch. Three equal requests arriving together cause one job and
  // three replies.
  if (waiting.size() > 1)
    return;  // the fetch asked for already answers this one too
  const auto [first, last] = request.period.days(service_today());
  Json head{{"period", period_name},
            {"from", fxcli::format_date(first)},
            {"to", fxcli::format_date(last)},
            {"zone", request.view.display_zone}};
  // The job owns copies of the key, the request and the head, because the target is gone by the
  // time it runs. It leaves fetched_ and waiting_ alone and reaches this object only through
  // post_; the posted function changes them.
  const bool queued = keeper_.submit(
      "forex_factory", [this, key, request, head = std::move(head)](
                           const fxcli::PageSource& source, fxcli::FetchWatch& watch) mutable {
        const fxcli::Comparison comparison = fxcli::fetch_comparison(request, source, watch);
        std::optional<Reply> reply;
        if (watch.failed()) {
          reply = error_reply(502, "a calendar could not be fetched");
        } else {
          // Added here because the summary exists only after the fetch; the lambda is mutable for
          // this. The rows then go in as text, as in calendar().
          head["summary"] = comparison.summary;
          std::string body = dump(head);
          std::string rows = fxcli::format_json(comparison.sheet, false);
          while (!rows.empty() && rows.back() == '\n')
            rows.pop_back();
          body.pop_back();
          body.append(",\"releases\":").append(rows).append("}");
          reply = Reply{200, std::move(body), "application/json", {}};
        }
        post_([this, key, reply = std::move(*reply)] {
          // Only successes are kept, so after a failed fetch the next request tries again at once.
          if (reply.status == 200)
            fetched_[key] = {steady_clock::now(), reply.body};
          answer_waiting(key, reply);
        });
      });
  // A refused job will never post a result, so the waiter registered above has to be answered
  // here; otherwise later equal requests would wait behind it for good.
  if (!queued) {
    answer_waiting(key, error_reply(503, "too many fetches are waiting; try again shortly"));
  }
}

// Sends one reply to everyone waiting for the key. The entry is removed before the waiters are
// called, so an equal request made meanwhile starts a fetch of its own instead of joining a list
// already being answered.
void Api::answer_waiting(const std::string& key, const Reply& reply) {
  auto waiters = std::move(waiting_[key]);
  waiting_.erase(key);
  for (const Respond& waiter : waiters)
    waiter(reply);
}

// Fetches a news item's title and links, with the same caching and sharing of fetches as
// compare().
void Api::news_item(const Target& target, const Respond& respond) {
  std::optional<std::string> url;
  try {
    // The address is checked before anything is keyed or fetched. What news_item_address returns,
    // not the client's text, is used from here on; a missing parameter goes through the same check
    // as an empty string.
    url = fxproduct::news_item_address(target.get("url").value_or(""));
  } catch (const std::invalid_argument& error) {
    throw RequestError(400, std::string("url: ") + error.what());
  }
  const std::string key = "news?" + *url;
  if (const auto kept = fetched_.find(key);
      kept != fetched_.end() && steady_clock::now() - kept->second.first < fetched_answer_life)
    return respond({200, kept->second.second, "application/json", {}});
  auto& waiting = waiting_[key];
  waiting.push_back(respond);
  if (waiting.size() > 1)
    return;
  const bool queued = keeper_.submit(
      "news", [this, key, url = *url](const fxcli::PageSource& source, fxcli::FetchWatch& watch) {
        const fxcli::Sheet sheet = fxcli::fetch_news_item(url, source, watch);
        Reply reply;
        // A fetch that worked but found no rows is also an error, and the title below is read from
        // the first row, so there must be one.
        if (watch.failed() || sheet.rows.empty()) {
          reply = error_reply(502, "the news item could not be fetched");
        } else {
          Json rows = Json::parse(fxcli::format_json(sheet, false));
          Json links = Json::array();
          // Rows without a link, or with a null one, add nothing, so "links" may be an empty list.
          for (const Json& row : rows)
            if (row.contains("link") && !row["link"].is_null())
              links.push_back(row["link"]);
          reply = json_reply(Json{{"url", url},
                                  {"title", rows.at(0).value("title", Json(nullptr))},
                                  {"links", std::move(links)}});
        }
        post_([this, key, reply = std::move(reply)] {
          if (reply.status == 200) {
            // A news address is the client's choice, so the number of kept answers is bounded.
            // Reaching 64 empties the map, kept comparisons included.
            if (fetched_.size() >= 64)
              fetched_.clear();
            fetched_[key] = {steady_clock::now(), reply.body};
          }
          answer_waiting(key, reply);
        });
      });
  // As in compare(), a job that was not accepted leaves the waiters to be answered here.
  if (!queued) {
    answer_waiting(key, error_reply(503, "too many fetches are waiting; try again shortly"));
  }
}

}  // namespace fxserve
