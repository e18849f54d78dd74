/*
 * Fetches the same period from both calendar sites, pairs their events into releases and lays each
 * release out as one row, with a summary line for the whole. Forex Factory is fetched first,
 * because its page zone decides which times FX Street is asked for and which of its days are kept.
 * Both lists pass the currency and day filters before matching, while the impact filter waits
 * until releases exist. The shared FetchWatch is read between the two fetches to tell which site
 * failed.
 */
#include "comparison.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "brellin/brellin.hpp"
#include "calendar_sheet.hpp"
#include "fxproduct/comparison.hpp"
#include "fxproduct/zones.hpp"
#include "kelo/calendar_events.hpp"
#include "matcher/matcher.hpp"
#include "time_zones.hpp"

namespace fxcli {
namespace {

using fxcore::CalendarEvent;
using fxcore::Value;

// The events the view's currency and day filters keep; the impact filter applies to releases.
fxcore::CalendarEvents filtered(const FetchedEvents& fetched) {
  CalendarView view = fetched.view;
  // Dropping a low-impact event before matching would leave its partner looking like a release
  // only one site has, so the limit is lifted on this copy of the view.
  view.lowest_impact.reset();
  fxcore::CalendarEvents kept;
  for (const auto& event : fetched.events)
    if (passes_filters(event, shown_time(event, view), view))
      kept.push_back(event);
  return kept;
}

// Joins the names in a fixed order: a release that differs in actual and time gives "time,actual",
// and one without differences gives an empty string.
std::string differences_text(const matcher::Release& release) {
  std::string text;
  for (const auto& [difference, name] : {std::pair{matcher::Difference::time, "time"},
                                         std::pair{matcher::Difference::forecast, "forecast"},
                                         std::pair{matcher::Difference::actual, "actual"}})
    if (release.has(difference))
      text.append(text.empty() ? "" : ",").append(name);
  return text;
}

std::string status_of(const matcher::Release& release) {
  if (release.paired())
    return "paired";
  return release.forex_factory ? "only_forex_factory" : "only_fx_street";
}

// FX Street's events of the period, the widget asked for its times in the Forex Factory page
// zone so that both sites write the same days and clock times. A day more is fetched on each
// side, since the widget's days are not the page's when it lacks that zone, and only the
// events whose day on the page zone's clock is in the period are kept.
FetchedEvents fx_street_beside(const ComparisonRequest& request, const std::string& page_zone,
                               const PageSource& source, const FetchWatch& watch) {
  using namespace std::chrono;
  const std::pair<Date, Date> period = request.period.days(kelo::local_today());
  const Date first = period.first;
  const Date last = period.second;
  Period wider;
  wider.kind = Period::Kind::range;
  // sys_days carries the step over month and year ends: a period of 1 to 7 June is asked for as 31
  // May to 8 June.
  wider.from = year_month_day{sys_days(first) - days(1)};
  wider.to = year_month_day{sys_days(last) + days(1)};
  CalendarView asked = request.view;
  asked.display_zone = page_zone;
  FetchedEvents fetched = fetch_calendar_events(
      {CalendarSite::fx_street, wider, asked, request.store_file}, source, watch);

  // This view serves only to date the events: they are read in the zone the fetch reports and
  // shown in the Forex Factory page zone.
  CalendarView period_days;
  period_days.page_zone = fetched.view.page_zone;
  period_days.display_zone = page_zone;
  std::erase_if(fetched.events, [&](const CalendarEvent& event) {
    const ShownTime when = shown_time(event, period_days);
    // Events with no date stay, since nothing tells whether they fall outside the period.
    return when.date && (*when.date < first || *when.date > last);
  });
  // The fetch ran with a changed zone and a wider range, so the caller's display zone and day
  // bounds are put back before filtering and display use this view. For a range, the bounds are
  // the range's own dates, not the widened ones.
  fetched.view.display_zone = request.view.display_zone;
  fetched.view.first_day = request.view.first_day;
  fetched.view.last_day = request.view.last_day;
  if (request.period.kind == Period::Kind::range) {
    fetched.view.first_day = request.period.from;
    fetched.view.last_day = request.period.to;
  }
  return fetched;
}

Sheet comparison_sheet() {
  Sheet sheet;
  sheet.fields = {"status",
                  "differences",
                  "date",
                  "time",
                  "zone",
                  "instant",
                  "currency",
                  "impact",
                  "forex_factory_event",
                  "fx_street_event",
                  "forex_factory_actual",
                  "fx_street_actual",
                  "forex_factory_forecast",
                  "fx_street_forecast",
                  "forex_factory_previous",
                  "fx_street_previous",
                  "time_difference_minutes",
                  "name_similarity"};
  sheet.table = {{"date", "Date", ""},
                 {"time", "Time", ""},
                 {"currency", "Currency", ""},
                 {"shown_impact", "Impact", "impact"},
                 {"forex_factory_event", "Forex Factory", ""},
                 {"fx_street_event", "FX Street", ""},
                 {"forex_factory_actual", "Actual", ""},
                 {"fx_street_actual", "Actual (FXS)", ""},
                 {"forex_factory_forecast", "Forecast", ""},
                 {"fx_street_forecast", "Consensus", ""},
                 {"shown_status", "Differs", "status_mark"}};
  return sheet;
}

}  // namespace

Sheet empty_comparison() {
  return comparison_sheet();
}

Comparison fetch_comparison(const ComparisonRequest& request, const PageSource& source,
                            const FetchWatch& watch) {
  // A site that failed is named, and the other's releases are not all listed as missing from
  // it. (Once Forex Factory has failed, the comparison is off whatever FX Street does.)
  const FetchedEvents ff = fetch_calendar_events(
      {CalendarSite::forex_factory, request.period, request.view, request.store_file}, source,
      watch);
  // Has to be read before the second fetch: the watch gives one answer for both sites, and a later
  // failure could no longer be told from this one.
  const bool ff_failed = watch.failed();
  const FetchedEvents fxs = fx_street_beside(request, ff.view.page_zone, source, watch);
  const bool fxs_failed = !ff_failed && watch.failed();
  // FX Street's client keeps the eight major currencies only: others are no disagreement.
  const brellin::Brellin fx_street_client(source.api_key());
  const auto& majors = fx_street_client.currency_list();
  auto ff_events = filtered(ff);
  std::erase_if(ff_events, [&](const CalendarEvent& event) {
    return std::ranges::find(majors, event.currency) == majors.end();
  });
  const fxproduct::SourceComparison compared =
      fxproduct::compare_sources(std::move(ff_events), ff.view.page_zone, filtered(fxs),
                                 fxs.view.page_zone, {}, {ff_failed, fxs_failed});
  // The indexes in each release point into these returned lists, not into the ones passed in.
  const auto& ff_events_kept = compared.forex_factory;
  const auto& fxs_events = compared.fx_street;
  const matcher::MatchResult& match = compared.match;

  Comparison comparison{comparison_sheet(), {}};
  matcher::MatchSummary summary;
  // Gives the missing side of a release empty texts, so most of the row below needs no branch for
  // it.
  static const CalendarEvent none;
  for (const auto& release : match.releases) {
    const CalendarEvent& left =
        release.forex_factory ? ff_events_kept[*release.forex_factory] : none;
    const CalendarEvent& right = release.fx_street ? fxs_events[*release.fx_street] : none;
    const auto lowest = request.view.lowest_impact;
    // Under an impact limit a release only FX Street has is dropped as well, having no impact to
    // test. Skipped releases also stay out of the summary, which is counted below.
    if (lowest && (!release.forex_factory || left.impact < *lowest))
      continue;
    const ShownTime when =
        release.forex_factory ? shown_time(left, ff.view) : shown_time(right, fxs.view);
    const auto instant = release.forex_factory
                             ? fxproduct::release_instant(left, ff.view.page_zone)
                             : fxproduct::release_instant(right, fxs.view.page_zone);
    const std::string differences = differences_text(release);
    const std::string status = status_of(release);
    // Each release shown adds one to exactly one of the first three counts: a Forex Factory event
    // alone gives 0, 1, 0. The disagree count is kept separately and can overlap them.
    summary.paired += release.paired() ? 1 : 0;
    summary.only_forex_factory += release.paired() || !release.forex_factory ? 0 : 1;
    summary.only_fx_street += release.paired() || !release.fx_street ? 0 : 1;
    summary.disagree += release.disagrees() ? 1 : 0;

    // The time difference is held in seconds, so 1800 is written as 30 minutes; an unpaired
    // release gets no name_similarity.
    fxcore::Record row{
        {"status", Value(status)},
        {"differences", text_or_absent(differences)},
        {"date", when.date ? Value(format_date(*when.date)) : Value()},
        {"time", when.time_of_day ? Value(clock_text(*when.time_of_day)) : Value()},
        {"zone", Value(request.view.display_zone)},
        {"instant", instant ? Value(fxproduct::iso_instant(*instant)) : Value()},
        {"currency", text_or_absent(release.forex_factory ? left.currency : right.currency)},
        {"impact", release.forex_factory ? Value(fxcore::to_string(left.impact)) : Value()},
        {"forex_factory_event", text_or_absent(left.name)},
        {"fx_street_event", text_or_absent(right.name)},
        {"forex_factory_actual", text_or_absent(left.actual.text)},
        {"fx_street_actual", text_or_absent(right.actual.text)},
        {"forex_factory_forecast", text_or_absent(left.forecast.text)},
        {"fx_street_forecast", text_or_absent(right.forecast.text)},
        {"forex_factory_previous", text_or_absent(left.previous.text)},
        {"fx_street_previous", text_or_absent(right.previous.text)},
        {"time_difference_minutes",
         release.time_difference ? Value(*release.time_difference / 60) : Value()},
        {"name_similarity", release.paired() ? Value(release.name_similarity) : Value()},
    };
    // Unlike the impact field, which keeps the word for an unknown impact, the table cell stays
    // empty.
    row.set("shown_impact", release.forex_factory && left.impact != fxcore::Impact::unknown
                                ? Value(fxcore::to_string(left.impact))
                                : Value());
    row.set("shown_status", release.paired()
                                ? text_or_absent(differences)
                                : Value(release.forex_factory ? "only FF" : "only FXS"));
    // One-sided releases are tested first, so they are marked one_site whatever disagrees() says;
    // a paired release that agrees gets no mark.
    row.set("status_mark", !release.paired()     ? Value("one_site")
                           : release.disagrees() ? Value("disagree")
                                                 : Value());
    comparison.sheet.rows.push_back(std::move(row));
  }
  // Once a site has failed, counts of paired and one-sided releases would mislead, so the product
  // layer's own summary replaces them.
  comparison.summary = compared.failed.any() ? compared.summary() : summary.text();
  return comparison;
}

}  // namespace fxcli
