// The pairing itself: candidates by currency and time, names compared, pairs taken best first.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "event_names.hpp"
#include "matcher/matcher.hpp"

namespace matcher {
namespace {

using fxcore::CalendarEvent;

// At most this many events of the other site are weighed for one event, the nearest in time
// first: a page listing hundreds of one currency's events at one time stays linear.
constexpr std::size_t most_candidates = 64;

// One event ready for pairing.
struct Prepared {
  detail::EventName name;
  // The name's words as numbers, sorted: compared far faster than the texts.
  std::vector<std::uint32_t> words;
  // Its release time; for an event without a time, the start of its day. Nothing without a date.
  std::optional<std::int64_t> instant;
  bool timed = false;
};

std::string country_of_flag(std::string_view code) {
  if (code == "GB")
    return "UK";
  if (code == "EMU" || code == "EZ")
    return "EU";
  return std::string(code);
}

// Names already brought to their words: a month lists each indicator many times.
using NameCache = std::unordered_map<std::string_view, detail::EventName>;

Prepared prepare(const CalendarEvent& event, const ReleaseClock& clock, NameCache& names) {
  Prepared prepared;
  auto cached = names.find(event.name);
  if (cached == names.end())
    cached = names.emplace(event.name, detail::normalise_name(event.name)).first;
  prepared.name = cached->second;
  if (prepared.name.country.empty()) {
    if (!event.country_code.empty())
      prepared.name.country = country_of_flag(event.country_code);
    else if (event.currency == "EUR")
      prepared.name.country = "EU";  // a euro event that names no member country
  }
  if (auto instant = clock(event)) {
    prepared.instant = instant;
    prepared.timed = true;
  } else if (event.date && event.date->ok()) {
    CalendarEvent start_of_day = event;
    start_of_day.time_of_day = std::chrono::minutes(0);
    prepared.instant = clock(start_of_day);
  }
  return prepared;
}

struct Candidate {
  double similarity;
  std::int64_t distance;  // seconds apart; the search window for untimed events
  std::size_t forex_factory;
  std::size_t fx_street;
};

// The events of one currency on the other site: dated ones by time, and undated ones.
struct CurrencyIndex {
  std::vector<std::pair<std::int64_t, std::size_t>> by_time;
  std::vector<std::size_t> undated;
};

bool figures_differ(const fxcore::Figure& left, const fxcore::Figure& right) {
  if (left.empty() || right.empty())
    return false;
  if (left.value && right.value) {
    const double scale = std::max({1.0, std::abs(*left.value), std::abs(*right.value)});
    return std::abs(*left.value - *right.value) > 1e-9 * scale;
  }
  return left.text != right.text;
}

}  // namespace

ReleaseClock fixed_offset_clock(std::chrono::minutes utc_offset) {
  return [utc_offset](const CalendarEvent& event) -> std::optional<std::int64_t> {
    const auto start = event.local_start();
    if (!start)
      return std::nullopt;
    return (start->time_since_epoch() - std::chrono::seconds(utc_offset)).count();
  };
}

std::string MatchSummary::text() const {
  return std::to_string(paired) + " paired, " + std::to_string(only_forex_factory) +
         " only on Forex Factory, " + std::to_string(only_fx_street) + " only on FX Street, " +
         std::to_string(disagree) + " disagree";
}

MatchResult match_events(std::span<const CalendarEvent> forex_factory,
                         std::span<const CalendarEvent> fx_street,
                         const ReleaseClock& forex_factory_clock,
                         const ReleaseClock& fx_street_clock, const MatchOptions& options) {
  NameCache names;
  std::vector<Prepared> left;
  left.reserve(forex_factory.size());
  for (const CalendarEvent& event : forex_factory)
    left.push_back(prepare(event, forex_factory_clock, names));
  std::vector<Prepared> right;
  right.reserve(fx_street.size());
  for (const CalendarEvent& event : fx_street)
    right.push_back(prepare(event, fx_street_clock, names));

  std::map<std::string, CurrencyIndex, std::less<>> by_currency;
  // Every word of both lists gets a number; equal words, equal numbers.
  std::unordered_map<std::string, std::uint32_t> word_numbers;
  for (std::vector<Prepared>* list : {&left, &right}) {
    for (Prepared& prepared : *list) {
      prepared.words.reserve(prepared.name.words.size());
      for (const std::string& word : prepared.name.words) {
        const auto number = static_cast<std::uint32_t>(word_numbers.size());
        prepared.words.push_back(word_numbers.try_emplace(word, number).first->second);
      }
      std::sort(prepared.words.begin(), prepared.words.end());
    }
  }

  for (std::size_t j = 0; j < fx_street.size(); ++j) {
    CurrencyIndex& index = by_currency[fx_street[j].currency];
    if (right[j].instant)
      index.by_time.emplace_back(*right[j].instant, j);
    else
      index.undated.push_back(j);
  }
  for (auto& [currency, index] : by_currency)
    std::sort(index.by_time.begin(), index.by_time.end());

  const std::int64_t window = options.search_window.count();
  std::vector<Candidate> candidates;
  auto weigh = [&](std::size_t i, std::size_t j, std::int64_t distance) {
    if (!detail::compatible(left[i].name, right[j].name))
      return;
    const double score = detail::dice(left[i].words, right[j].words);
    if (score >= options.minimum_similarity && score > 0)
      candidates.push_back(Candidate{score, distance, i, j});
  };

  for (std::size_t i = 0; i < forex_factory.size(); ++i) {
    const auto found = by_currency.find(forex_factory[i].currency);
    if (found == by_currency.end())
      continue;
    const CurrencyIndex& index = found->second;
    if (const auto instant = left[i].instant) {
      // Outward from the nearest time, as long as within the window.
      const auto& times = index.by_time;
      auto after = std::lower_bound(times.begin(), times.end(),
                                    std::pair<std::int64_t, std::size_t>{*instant, 0});
      auto before = after;
      for (std::size_t taken = 0; taken < most_candidates; ++taken) {
        const std::int64_t ahead = after != times.end() ? after->first - *instant : window + 1;
        const std::int64_t behind =
            before != times.begin() ? *instant - (before - 1)->first : window + 1;
        if (std::min(ahead, behind) > window)
          break;
        if (ahead <= behind) {
          weigh(i, after->second, left[i].timed && right[after->second].timed ? ahead : window);
          ++after;
        } else {
          --before;
          weigh(i, before->second, left[i].timed && right[before->second].timed ? behind : window);
        }
      }
    }
    // An event the other site lists without a date can only be told by its name, and only an
    // event without a time of its own is taken for it.
    if (!left[i].timed) {
      const std::size_t count = std::min(index.undated.size(), most_candidates);
      for (std::size_t k = 0; k < count; ++k)
        weigh(i, index.undated[k], window);
    }
  }

  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return std::tie(b.similarity, a.distance, a.forex_factory, a.fx_street) <
           std::tie(a.similarity, b.distance, b.forex_factory, b.fx_street);
  });

  MatchResult result;
  std::vector<bool> left_taken(forex_factory.size(), false);
  std::vector<bool> right_taken(fx_street.size(), false);
  for (const Candidate& candidate : candidates) {
    if (left_taken[candidate.forex_factory] || right_taken[candidate.fx_street])
      continue;
    left_taken[candidate.forex_factory] = true;
    right_taken[candidate.fx_street] = true;

    Release release;
    release.forex_factory = candidate.forex_factory;
    release.fx_street = candidate.fx_street;
    release.name_similarity = candidate.similarity;
    const Prepared& a = left[candidate.forex_factory];
    const Prepared& b = right[candidate.fx_street];
    if (a.timed && b.timed) {
      release.time_difference = *b.instant - *a.instant;
      if (std::llabs(*release.time_difference) > options.time_tolerance.count())
        release.differences |= static_cast<unsigned>(Difference::time);
    }
    const CalendarEvent& ff = forex_factory[candidate.forex_factory];
    const CalendarEvent& fxs = fx_street[candidate.fx_street];
    if (figures_differ(ff.forecast, fxs.forecast))
      release.differences |= static_cast<unsigned>(Difference::forecast);
    if (figures_differ(ff.actual, fxs.actual))
      release.differences |= static_cast<unsigned>(Difference::actual);
    result.releases.push_back(release);
  }
  for (std::size_t i = 0; i < forex_factory.size(); ++i)
    if (!left_taken[i])
      result.releases.push_back(Release{i, std::nullopt, 0, std::nullopt, 0});
  for (std::size_t j = 0; j < fx_street.size(); ++j)
    if (!right_taken[j])
      result.releases.push_back(Release{std::nullopt, j, 0, std::nullopt, 0});

  // Release time order (the Forex Factory time where there is one), undated last, then page
  // order.
  constexpr std::int64_t undated = std::numeric_limits<std::int64_t>::max();
  auto sort_key = [&](const Release& release) {
    std::int64_t when = undated;
    if (release.forex_factory && left[*release.forex_factory].instant)
      when = *left[*release.forex_factory].instant;
    else if (release.fx_street && right[*release.fx_street].instant)
      when = *right[*release.fx_street].instant;
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    return std::tuple(when, release.forex_factory.value_or(none), release.fx_street.value_or(none));
  };
  std::sort(result.releases.begin(), result.releases.end(),
            [&](const Release& a, const Release& b) { return sort_key(a) < sort_key(b); });

  for (const Release& release : result.releases) {
    if (release.paired()) {
      ++result.summary.paired;
      if (release.disagrees())
        ++result.summary.disagree;
    } else if (release.forex_factory) {
      ++result.summary.only_forex_factory;
    } else {
      ++result.summary.only_fx_street;
    }
  }
  return result;
}

}  // namespace matcher
