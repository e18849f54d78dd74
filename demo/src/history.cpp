// Past releases of the demo's indicators: a schedule per indicator and figures that follow a
// slow cycle, so a chart of two years looks like a real series.

#include "fxdemo/history.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "dates.hpp"
#include "event_catalog.hpp"
#include "random.hpp"

namespace fxdemo {
namespace {

using detail::FigureKind;
using detail::Indicator;
using detail::Random;
using std::chrono::weekday;

// Separate stream numbers give figures and revisions independent draws for the same seed,
// indicator and day, so a change to the revision logic leaves the figures as they were. Changing
// either constant changes the history generated for every seed.
constexpr std::uint64_t figures_stream = 0x415'70B1;
constexpr std::uint64_t revision_stream = 0x5E'7150;

// The first two follow a weekday through the calendar. The other three fall on the nth weekday of
// a month and differ only in which months count.
enum class Frequency { weekly, fortnightly, monthly, quarterly, rate_meetings };

struct Schedule {
  Frequency frequency = Frequency::monthly;
  weekday day;
  // Every month has a first, second and third of each weekday, so the date built from this always
  // exists. A fifth would not.
  unsigned week_of_month = 1;  // 1 to 3
};

// Everything that must differ between indicators but stay fixed for one of them, such as its
// schedule and the shape of its cycle, is taken from this number. Renaming an indicator therefore
// gives it a new history.
std::uint64_t identity_of(const Indicator& indicator) {
  // FNV-1a over the currency and the name: stable for an indicator on every machine.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  // The separator puts the boundary between currency and name into the hash, so moving a letter
  // from one to the other gives a different input.
  for (const std::string_view part : {indicator.currency, std::string_view("|"), indicator.name}) {
    for (const char c : part) {
      // Without the cast, a non-ASCII character would be sign-extended where char is signed, and
      // the hash would differ between platforms.
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001b3ULL;
    }
  }
  return hash;
}

// Takes weekday and week from different bits of the identity, so the two vary independently. An
// identity ending in 12 gives 1 + 12 % 5 = 3, a Wednesday. The named releases then replace that
// weekday with a fixed one.
Schedule schedule_of(const Indicator& indicator, std::uint64_t identity) {
  Schedule schedule;
  schedule.day = weekday{static_cast<unsigned>(1 + identity % 5)};  // Monday to Friday
  schedule.week_of_month = static_cast<unsigned>(1 + (identity >> 8) % 3);
  const std::string_view name = indicator.name;
  if (name == "Unemployment Claims" || name == "Natural Gas Storage") {
    schedule.frequency = Frequency::weekly;
    schedule.day = std::chrono::Thursday;
  } else if (name == "Crude Oil Inventories") {
    schedule.frequency = Frequency::weekly;
    schedule.day = std::chrono::Wednesday;
  } else if (name == "GDT Price Index") {
    schedule.frequency = Frequency::fortnightly;
    schedule.day = std::chrono::Tuesday;
  } else if (indicator.spread == 0) {
    // A spread of 0 is how the catalogue marks a policy rate. Rows without figures have it too,
    // but has_schedule filters those out before callers get here.
    schedule.frequency = Frequency::rate_meetings;
  } else if (name.find("q/q") != std::string_view::npos) {
    schedule.frequency = Frequency::quarterly;
  }
  return schedule;
}

bool released_in(Frequency frequency, unsigned month) {
  switch (frequency) {
    case Frequency::quarterly:
      // True for months 1, 4, 7 and 10.
      return month % 3 == 1;
    case Frequency::rate_meetings:
      // Leaves eight meeting months a year: 1, 3, 4, 6, 7, 9, 10 and 12.
      return month != 2 && month != 5 && month != 8 && month != 11;
    default:
      return true;
  }
}

// Rejects rows without figures and the two markers that are not clock times. twenty_four_hour_time
// relies on this, as it can write only minutes 0 to 1439.
bool has_schedule(const Indicator& indicator) {
  return indicator.kind != FigureKind::none && indicator.minutes >= 0 &&
         indicator.minutes < detail::tentative;
}

bool falls_on(const Schedule& schedule, Date day) {
  const std::chrono::sys_days point{day};
  if (schedule.frequency == Frequency::weekly || schedule.frequency == Frequency::fortnightly) {
    // Consecutive matching weekdays are seven days apart, so their week numbers alternate between
    // odd and even and every second one passes: day numbers 20000 and 20007 give 2857 and 2858,
    // and only the latter counts. The rhythm hangs on the day number, not on the start of the
    // requested range.
    return weekday{point} == schedule.day &&
           (schedule.frequency == Frequency::weekly || detail::day_number(day) / 7 % 2 == 0);
  }
  return released_in(schedule.frequency, static_cast<unsigned>(day.month())) &&
         Date{std::chrono::sys_days{day.year() / day.month() /
                                    schedule.day[schedule.week_of_month]}} == day;
}

// The release days of one indicator from `first` to `last`.
std::vector<Date> release_days(const Schedule& schedule, Date first, Date last) {
  std::vector<Date> days;
  if (schedule.frequency == Frequency::weekly || schedule.frequency == Frequency::fortnightly) {
    for (Date day = first; day <= last; day = detail::add_days(day, 1))
      if (falls_on(schedule, day))
        days.push_back(day);
    return days;
  }
  // Steps through whole months, so no day of the month can overflow. The days come out in
  // ascending order, which add_releases_of needs to find each release's predecessor.
  for (auto month = first.year() / first.month(); month <= last.year() / last.month();
       month += std::chrono::months{1}) {
    const Date day{std::chrono::sys_days{month / schedule.day[schedule.week_of_month]}};
    // The range may begin or end in mid-month, so the first and last candidates can lie outside
    // it; falls_on drops the months without a release.
    if (first <= day && day <= last && falls_on(schedule, day))
      days.push_back(day);
  }
  return days;
}

struct Figures {
  double actual = 0;
  double forecast = 0;
};

// Rounds to the precision that is displayed, so the number stored in a figure and its text agree.
double rounded(double value, const Indicator& indicator) {
  const double scale = std::pow(10.0, indicator.decimals);
  const double result = std::round(value * scale) / scale;
  return result == 0.0 ? 0.0 : result;  // no "-0.0"
}

// The figures of the release on `day`: a slow cycle of three to six years with a yearly ripple,
// a consensus near it, an actual near the consensus, and now and then a big miss. Policy rates
// move in quarter points and are mostly expected.
Figures figures_on(const Indicator& indicator, std::uint64_t identity, Date day,
                   std::uint32_t seed) {
  // Seeding from the day itself makes each release computable on its own, in any order and for any
  // range. The previous figure of one release can thus be recomputed as the actual of the one
  // before.
  Random random = Random::from(
      {seed, identity, static_cast<std::uint64_t>(detail::day_number(day)), figures_stream});
  const double years = static_cast<double>(detail::day_number(day)) / 365.25;
  // The identity gives each indicator its own curve: a phase from 0 to 6.27, about one full turn,
  // a cycle of 3.00 to 5.99 years and a ripple of 0.80 to 1.19 years.
  const double phase = static_cast<double>(identity % 628) / 100.0;
  const double cycle_years = 3.0 + static_cast<double>((identity >> 16) % 300) / 100.0;
  const double ripple_years = 0.8 + static_cast<double>((identity >> 24) % 40) / 100.0;
  const double wave = std::sin(2 * std::numbers::pi * years / cycle_years + phase);
  const double ripple = std::sin(2 * std::numbers::pi * years / ripple_years + 2 * phase);

  if (indicator.spread == 0) {
    // The wave lies between -1 and 1, so the level moves in quarter points up to half a point
    // either side of the centre. A centre of 4.35 and a wave of 0.6 give round(1.2) = 1 and a
    // level of 4.60.
    const double level = indicator.centre + 0.25 * std::round(2.0 * wave);
    const double expected = random.chance(85) ? level : level + (random.chance(50) ? 0.25 : -0.25);
    return {rounded(level, indicator), rounded(expected, indicator)};
  }
  const double spread = indicator.spread;
  const double trend = indicator.centre + spread * (0.9 * wave + 0.3 * ripple);
  const double forecast = trend + spread * 0.15 * (2 * random.unit() - 1);
  double actual = forecast + spread * 0.35 * (2 * random.unit() - 1);
  // Replaces the ordinary actual, which stays within 0.35 spreads of the forecast, with one at
  // least 1.6 spreads away.
  if (random.chance(6)) {
    const double miss = spread * (1.6 + random.unit());
    actual = forecast + (random.chance(50) ? miss : -miss);
  }
  return {rounded(actual, indicator), rounded(forecast, indicator)};
}

// Must give the same suffixes as the catalogue's own unit_of, which is local to that file.
std::string_view unit_of(FigureKind kind) {
  switch (kind) {
    case FigureKind::percent:
      return "%";
    case FigureKind::thousands:
      return "K";
    case FigureKind::millions:
      return "M";
    case FigureKind::billions:
      return "B";
    case FigureKind::trillions:
      return "T";
    case FigureKind::index:
    case FigureKind::none:
      break;
  }
  return "";
}

// Expects a value that has already been through rounded; otherwise the stored number could differ
// from its text, or a negative zero could be printed.
fxcore::Figure figure(double value, const Indicator& indicator) {
  std::array<char, 64> digits{};
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                     std::chars_format::fixed, indicator.decimals);
  fxcore::Figure result;
  result.unit = unit_of(indicator.kind);
  result.text.assign(digits.data(), written.ptr);
  result.text += result.unit;
  result.value = value;
  return result;
}

// "08:30", as the FX Street widget writes a time.
std::string twenty_four_hour_time(int minutes) {
  std::string text = "00:00";
  // For 510 minutes the four digits are 510 / 600 = 0, 510 / 60 % 10 = 8, 510 % 60 / 10 = 3 and
  // 510 % 10 = 0, which gives "08:30". The last one can skip the % 60 because 60 is a multiple of
  // 10.
  text[0] = static_cast<char>('0' + minutes / 600);
  text[1] = static_cast<char>('0' + minutes / 60 % 10);
  text[3] = static_cast<char>('0' + minutes % 60 / 10);
  text[4] = static_cast<char>('0' + minutes % 10);
  return text;
}

// Early enough before `first` to find the release before the first one in range.
constexpr long lead_days = 130;

void add_releases_of(const Indicator& indicator, fxcore::EventSource source, Date first, Date last,
                     std::uint32_t seed, std::vector<fxcore::CalendarEvent>& out) {
  const std::uint64_t identity = identity_of(indicator);
  const Schedule schedule = schedule_of(indicator, identity);
  // Quarterly releases are the furthest apart, at most 14 weeks or 98 days, so the lead always
  // brings in at least one release before the range.
  const std::vector<Date> days = release_days(schedule, detail::add_days(first, -lead_days), last);
  // Starts at 1 because each event needs the release before it; the first day found serves only as
  // a predecessor.
  for (std::size_t index = 1; index < days.size(); ++index) {
    const Date day = days[index];
    if (day < first)
      continue;
    const Figures now = figures_on(indicator, identity, day, seed);
    const Figures before = figures_on(indicator, identity, days[index - 1], seed);

    fxcore::CalendarEvent event;
    event.source = source;
    event.date = day;
    event.time_of_day = std::chrono::minutes{indicator.minutes};
    event.time_text = source == fxcore::EventSource::fx_street
                          ? twenty_four_hour_time(indicator.minutes)
                          : detail::twelve_hour_time(indicator.minutes);
    event.currency = indicator.currency;
    event.country_code = indicator.country_code;
    event.name = indicator.name;
    event.impact = core_impact(indicator.impact);
    event.actual = figure(now.actual, indicator);
    event.forecast = figure(now.forecast, indicator);
    event.previous = figure(before.actual, indicator);
    Random revisions = Random::from(
        {seed, identity, static_cast<std::uint64_t>(detail::day_number(day)), revision_stream});
    // Policy rates are never revised. Skipping the draw for them is harmless, as this Random is
    // used for nothing else.
    if (indicator.spread > 0 && revisions.chance(12)) {
      const double step = indicator.spread * 0.1 * (0.5 + revisions.unit());
      const double revised =
          rounded(before.actual + (revisions.chance(50) ? step : -step), indicator);
      fxcore::Figure previous = figure(revised, indicator);
      if (previous.text != event.previous.text) {
        // The old text has to be saved before previous is overwritten. After a revision, previous
        // no longer equals the actual shown on the earlier release.
        event.previous_revised_from = event.previous.text;
        event.previous = std::move(previous);
      }
    }
    out.push_back(std::move(event));
  }
}

}  // namespace

std::vector<fxcore::CalendarEvent> release_history(fxcore::EventSource source, Date first,
                                                   Date last, std::uint32_t seed) {
  std::vector<fxcore::CalendarEvent> events;
  // Both ends are inclusive, so first equal to last asks for a single day. An invalid or reversed
  // range gives an empty list.
  if (!first.ok() || !last.ok() || last < first)
    return events;
  auto add_all = [&](std::span<const Indicator> indicators) {
    for (const Indicator& indicator : indicators) {
      if (has_schedule(indicator))
        add_releases_of(indicator, source, first, last, seed, events);
    }
  };
  add_all(detail::calendar_indicators());
  if (source == fxcore::EventSource::fx_street)
    add_all(detail::minor_indicators());
  // Events were added indicator by indicator, so they need sorting by time. The stable sort keeps
  // catalogue order among releases at the same minute, which makes the result repeatable.
  std::stable_sort(events.begin(), events.end(), [](const auto& left, const auto& right) {
    return std::tie(left.date, left.time_of_day) < std::tie(right.date, right.time_of_day);
  });
  return events;
}

// Uses the same schedule as release_history, so the two agree on the days. An unknown name, or an
// event without figures or a clock time, is answered with false.
bool is_release_day(std::string_view currency, std::string_view name, Date day) {
  const Indicator* indicator = detail::find_calendar_indicator(currency, name);
  if (indicator == nullptr || !has_schedule(*indicator) || !day.ok())
    return false;
  return falls_on(schedule_of(*indicator, identity_of(*indicator)), day);
}

std::vector<fxcore::CalendarEvent> two_years_of_releases(fxcore::EventSource source, Date before,
                                                         std::uint32_t seed) {
  if (!before.ok())
    return {};
  // Subtracting years keeps month and day, so a leap day can turn into a date that does not exist;
  // the last day of that month is used instead. The result includes this first day but ends the
  // day before `before`.
  Date first = before - std::chrono::years{2};
  if (!first.ok())  // 29 February
    first = Date{first.year() / first.month() / std::chrono::last};
  return release_history(source, first, detail::add_days(before, -1), seed);
}

}  // namespace fxdemo
