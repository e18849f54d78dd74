// The pairing itself: candidates by currency and time, each weighed by the catalogue, the rule
// of its kind or its words, then pairs taken best first.

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "catalogue_lookup.hpp"
#include "event_kinds.hpp"
#include "event_names.hpp"
#include "matcher/matcher.hpp"

namespace matcher {
namespace {

using fxcore::CalendarEvent;
using fxcore::EventSource;

constexpr std::int64_t day_seconds = 24 * 60 * 60;
// Identical events beyond this many possible pairs (both sides' counts multiplied) are paired
// in bulk rather than weighed one against another.
constexpr std::size_t most_weighed_twins = 4096;

// FNV-1a over an event's texts: equal for events that say the same, whatever their place in
// their list. Ties between candidates are broken by it, so the result does not depend on page
// order (and not on a sort of whole events by their texts, which would cost more).
class ContentHash {
 public:
  void add(std::string_view text) noexcept {
    for (const char c : text)
      byte(static_cast<unsigned char>(c));
    byte(0xff);  // a separator no text holds
  }
  void add(std::int64_t number) noexcept {
    for (int shift = 0; shift < 64; shift += 8)
      byte(static_cast<unsigned char>((static_cast<std::uint64_t>(number) >> shift) & 0xffu));
  }
  [[nodiscard]] std::uint64_t value() const noexcept { return hash_; }

 private:
  void byte(unsigned char c) noexcept {
    hash_ ^= c;
    hash_ *= 0x100000001b3ULL;
  }
  std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

std::uint64_t content_rank(const CalendarEvent& event) {
  ContentHash hash;
  if (event.date && event.date->ok())
    hash.add(std::chrono::sys_days(*event.date).time_since_epoch().count());
  hash.add(event.time_of_day ? event.time_of_day->count() : -1);
  for (const std::string_view text :
       {std::string_view(event.currency), std::string_view(event.name),
        std::string_view(event.country_code), std::string_view(event.id),
        std::string_view(event.time_text), std::string_view(event.actual.text),
        std::string_view(event.forecast.text), std::string_view(event.previous.text),
        std::string_view(event.previous_revised_from), std::string_view(event.detail_url)})
    hash.add(text);
  hash.add(static_cast<std::int64_t>(event.impact));
  return hash.value();
}

// What a name gives, worked out once for every event of that currency, flag and site.
struct NameFacts {
  detail::EventName name;
  // The name's words as numbers, sorted: compared far faster than the texts.
  std::vector<std::uint32_t> words;
  std::optional<std::size_t> indicator;  // in the catalogue
  // The catalogue's indicator, else the words: equal for two titles of one release.
  std::string identity;
  detail::KindFacts kind;       // of a row with figures or a time
  detail::KindFacts bare_kind;  // of a row with neither (a holiday can only be such a row)
  std::string country;          // the name's, else the flag's, else the currency's home
  bool country_given = false;   // by the name or a flag
};

// One event ready for pairing.
struct Prepared {
  const NameFacts* facts = nullptr;
  bool bare = false;  // neither figures nor a time (or midnight)
  bool timed = false;
  std::optional<std::int64_t> instant;    // timed events
  std::optional<std::int64_t> day_start;  // dated events without a time: their day's midnight
  std::optional<std::chrono::year_month_day> date;
  std::uint64_t rank = 0;  // a hash of everything the event says

  [[nodiscard]] const detail::EventName& name() const { return facts->name; }
  [[nodiscard]] const detail::KindFacts& kind() const {
    return bare ? facts->bare_kind : facts->kind;
  }
  [[nodiscard]] const std::string& country() const { return facts->country; }
};

bool has_figures(const CalendarEvent& event) {
  return !event.actual.empty() || !event.forecast.empty() || !event.previous.empty();
}

// Names worked out once per match, with every word numbered.
class NameBook {
 public:
  const NameFacts& facts_of(const CalendarEvent& event) {
    key_.assign(fxcore::to_string(event.source));
    key_ += '|';
    key_ += event.currency;
    key_ += '|';
    key_ += event.country_code;
    key_ += '|';
    key_ += event.name;
    auto found = names_.find(key_);
    if (found == names_.end())
      found = names_.emplace(key_, work_out(event)).first;
    return found->second;
  }

 private:
  NameFacts work_out(const CalendarEvent& event) {
    const auto& catalogue = IndicatorCatalogue::builtin();
    NameFacts facts;
    facts.name = detail::normalise_name(event.name, event.currency);
    const std::string flag =
        event.country_code.empty() ? std::string() : detail::country_of_flag(event.country_code);
    facts.country_given = !facts.name.country.empty() || !flag.empty();
    facts.country = facts.name.country;
    if (facts.country.empty())
      facts.country = !flag.empty() ? flag : std::string(detail::home_country(event.currency));
    facts.indicator = detail::CatalogueLookup::find(catalogue, event.source, event.currency,
                                                    facts.country, facts.name);
    facts.kind = detail::kind_facts(facts.name, event.currency, false);
    facts.bare_kind = detail::kind_facts(facts.name, event.currency, true);
    if (facts.indicator) {
      const IndicatorKind kind = catalogue.indicators()[*facts.indicator].kind;
      for (detail::KindFacts* each : {&facts.kind, &facts.bare_kind})
        if (kind != each->kind)
          *each = detail::KindFacts{kind, {}, {}, false};
      facts.identity = "#" + std::to_string(*facts.indicator);
    } else {
      facts.identity = detail::lookup_key(facts.name, false);
    }
    facts.words.reserve(facts.name.words.size());
    for (const std::string& word : facts.name.words) {
      const auto number = static_cast<std::uint32_t>(word_numbers_.size());
      facts.words.push_back(word_numbers_.try_emplace(word, number).first->second);
    }
    std::sort(facts.words.begin(), facts.words.end());
    return facts;
  }

  std::unordered_map<std::string, NameFacts> names_;  // nodes: references stay valid
  std::unordered_map<std::string, std::uint32_t> word_numbers_;
  std::string key_;
};

Prepared prepare(const CalendarEvent& event, const ReleaseClock& clock, NameBook& names) {
  Prepared prepared;
  prepared.facts = &names.facts_of(event);
  if (event.date && event.date->ok())
    prepared.date = event.date;
  if (auto instant = clock(event)) {
    prepared.instant = instant;
    prepared.timed = true;
  } else if (prepared.date) {
    CalendarEvent start_of_day;
    start_of_day.date = event.date;
    start_of_day.time_of_day = std::chrono::minutes(0);
    start_of_day.source = event.source;
    start_of_day.currency = event.currency;
    prepared.day_start = clock(start_of_day);
  }
  // Some readers give a row without a time (a holiday's "24h") the day's first minute.
  prepared.rank = content_rank(event);
  prepared.bare =
      !has_figures(event) && (!prepared.timed || event.time_of_day == std::chrono::minutes(0));
  return prepared;
}

struct Candidate {
  int tier;  // 3 catalogue, 2 kind rule, 1 words
  double similarity;
  int agreeing_qualifiers;
  int agreeing_figures;
  int usual_qualifiers;
  // Seconds apart; the search window where one has no time, a second more where one has no
  // date.
  std::int64_t distance;
  std::size_t forex_factory;
  std::size_t fx_street;
};

bool better(const Candidate& a, const Candidate& b, const std::vector<Prepared>& left,
            const std::vector<Prepared>& right) {
  return std::tuple(-a.tier, -a.similarity, -a.agreeing_qualifiers, -a.agreeing_figures,
                    -a.usual_qualifiers, a.distance, left[a.forex_factory].rank,
                    right[a.fx_street].rank, a.forex_factory, a.fx_street) <
         std::tuple(-b.tier, -b.similarity, -b.agreeing_qualifiers, -b.agreeing_figures,
                    -b.usual_qualifiers, b.distance, left[b.forex_factory].rank,
                    right[b.fx_street].rank, b.forex_factory, b.fx_street);
}

bool same_number(const fxcore::Figure& left, const fxcore::Figure& right) {
  if (!left.value || !right.value)
    return false;
  const double scale = std::max({1.0, std::abs(*left.value), std::abs(*right.value)});
  return std::abs(*left.value - *right.value) <= 1e-9 * scale;
}

bool figures_differ(const fxcore::Figure& left, const fxcore::Figure& right) {
  if (left.empty() || right.empty())
    return false;
  if (left.value && right.value)
    return !same_number(left, right);
  return left.text != right.text;
}

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return result;
}

// Weighs pairs: the catalogue, the kinds' rules and the words, with what breaks ties.
class Judge {
 public:
  Judge(std::span<const CalendarEvent> forex_factory, std::span<const CalendarEvent> fx_street,
        const std::vector<Prepared>& left, const std::vector<Prepared>& right,
        const MatchOptions& options)
      : forex_factory_(forex_factory),
        fx_street_(fx_street),
        left_(left),
        right_(right),
        options_(options) {}

  std::optional<Candidate> weigh(std::size_t i, std::size_t j) {
    const Prepared& a = left_[i];
    const Prepared& b = right_[j];
    Candidate candidate{0, 0, 0, 0, 0, distance(a, b), i, j};
    const NameFacts& fa = *a.facts;
    const NameFacts& fb = *b.facts;
    const detail::KindFacts& kind_a = a.kind();
    const detail::KindFacts& kind_b = b.kind();
    const bool holidays =
        kind_a.kind == IndicatorKind::holiday && kind_b.kind == IndicatorKind::holiday;
    if (holidays) {
      // One per currency and day; a name without a country is the currency's holiday.
      if (!a.date || !b.date || *a.date != *b.date)
        return std::nullopt;
      if (fa.country_given && fb.country_given && fa.country != fb.country)
        return std::nullopt;
    } else if (fa.country != fb.country) {
      return std::nullopt;
    }

    if (fa.indicator && fb.indicator) {
      if (*fa.indicator != *fb.indicator)
        return std::nullopt;
      const unsigned sa = fa.name.qualifiers & detail::stage_qualifiers;
      const unsigned sb = fb.name.qualifiers & detail::stage_qualifiers;
      if (sa != 0 && sb != 0 && sa != sb)
        return std::nullopt;
      candidate.tier = 3;
      candidate.similarity = 1;
    } else if (detail::has_own_rule(kind_a.kind) || detail::has_own_rule(kind_b.kind)) {
      switch (detail::apply_kind_rule(kind_a, kind_b)) {
        case detail::KindRule::different:
          return std::nullopt;
        case detail::KindRule::same:
          candidate.tier = 2;
          candidate.similarity = 1;
          break;
        case detail::KindRule::undecided:
          break;
      }
    }
    if (candidate.tier == 0) {
      if (!detail::compatible_qualifiers(fa.name, fb.name))
        return std::nullopt;
      double score = detail::dice(fa.words, fb.words);
      if (fa.indicator)
        score = std::max(score, similarity_to_titles(*fa.indicator, fb.name));
      if (fb.indicator)
        score = std::max(score, similarity_to_titles(*fb.indicator, fa.name));
      if (score < options_.minimum_similarity || score <= 0)
        return std::nullopt;
      candidate.tier = 1;
      candidate.similarity = score;
    }
    qualifier_agreement(i, j, candidate);
    const CalendarEvent& ff = forex_factory_[i];
    const CalendarEvent& fxs = fx_street_[j];
    candidate.agreeing_figures = static_cast<int>(same_number(ff.previous, fxs.previous)) +
                                 static_cast<int>(same_number(ff.forecast, fxs.forecast)) +
                                 static_cast<int>(same_number(ff.actual, fxs.actual));
    return candidate;
  }

 private:
  std::int64_t distance(const Prepared& a, const Prepared& b) const {
    if (a.timed && b.timed)
      return std::llabs(*a.instant - *b.instant);
    if (!a.date || !b.date)
      return options_.search_window.count() + 1;  // told by name alone: the least sure
    if (!a.timed && !b.timed)
      return 0;  // both on the same day without a time
    return options_.search_window.count();
  }

  void qualifier_agreement(std::size_t i, std::size_t j, Candidate& candidate) const {
    const detail::EventName& a = left_[i].name();
    const detail::EventName& b = right_[j].name();
    for (const unsigned group :
         {detail::period_qualifiers, detail::stage_qualifiers, detail::adjustment_qualifiers}) {
      const unsigned qa = a.qualifiers & group;
      const unsigned qb = b.qualifiers & group;
      candidate.agreeing_qualifiers += static_cast<int>(qa != 0 && qa == qb);
    }
    candidate.agreeing_qualifiers += static_cast<int>(!a.headline_currency.empty() &&
                                                      a.headline_currency == b.headline_currency);
    candidate.agreeing_qualifiers +=
        static_cast<int>(left_[i].facts->country_given && right_[j].facts->country_given);
    // Where only one name says it, the usual reading of the other: seasonally adjusted, in the
    // event's own currency.
    const unsigned adjustments = (a.qualifiers | b.qualifiers) & detail::adjustment_qualifiers;
    if (((a.qualifiers & detail::adjustment_qualifiers) == 0) !=
        ((b.qualifiers & detail::adjustment_qualifiers) == 0))
      candidate.usual_qualifiers += adjustments == detail::adjustment_sa ? 1 : -1;
    if (a.headline_currency.empty() != b.headline_currency.empty()) {
      const std::string& given =
          a.headline_currency.empty() ? b.headline_currency : a.headline_currency;
      candidate.usual_qualifiers += given == lower(forex_factory_[i].currency) ? 1 : -1;
    }
  }

  // The best likeness of `name` to any title of a catalogue indicator.
  double similarity_to_titles(std::size_t indicator, const detail::EventName& name) {
    auto found = titles_.find(indicator);
    if (found == titles_.end()) {
      std::vector<detail::EventName> names;
      const Indicator& entry = IndicatorCatalogue::builtin().indicators()[indicator];
      for (const IndicatorTitle& title : entry.titles)
        names.push_back(detail::normalise_name(title.text, entry.currency));
      found = titles_.emplace(indicator, std::move(names)).first;
    }
    double best = 0;
    for (const detail::EventName& title : found->second)
      if (detail::compatible_qualifiers(title, name))
        best = std::max(best, detail::dice(title.words, name.words));
    return best;
  }

  std::span<const CalendarEvent> forex_factory_;
  std::span<const CalendarEvent> fx_street_;
  const std::vector<Prepared>& left_;
  const std::vector<Prepared>& right_;
  const MatchOptions& options_;
  std::unordered_map<std::size_t, std::vector<detail::EventName>> titles_;
};

// The events of one currency on the FX Street side, by time.
struct CurrencyIndex {
  std::vector<std::tuple<std::int64_t, std::uint64_t, std::size_t>> timed;    // instant, rank, j
  std::vector<std::tuple<std::int64_t, std::uint64_t, std::size_t>> untimed;  // day start, rank, j
  std::vector<std::pair<std::uint64_t, std::size_t>> undated;                 // rank, j
};

// A bucket of events that are surely alike: currency, country, identity and time (or day).
struct BucketKey {
  std::string_view currency;
  std::string_view country;
  std::string_view identity;
  std::int64_t when = 0;  // the instant, the day's number, or 0 without a date
  int form = 0;           // 0 timed, 1 a day without a time, 2 no date
  friend bool operator==(const BucketKey&, const BucketKey&) = default;
};

struct BucketHash {
  std::size_t operator()(const BucketKey& key) const noexcept {
    ContentHash hash;
    hash.add(key.currency);
    hash.add(key.country);
    hash.add(key.identity);
    hash.add(key.when);
    hash.add(key.form);
    return static_cast<std::size_t>(hash.value());
  }
};

BucketKey bucket_of(const CalendarEvent& event, const Prepared& prepared) {
  BucketKey key{event.currency, prepared.country(), prepared.facts->identity, 0, 2};
  if (prepared.timed) {
    key.when = *prepared.instant;
    key.form = 0;
  } else if (prepared.date) {
    key.when = std::chrono::sys_days(*prepared.date).time_since_epoch().count();
    key.form = 1;
  }
  return key;
}

std::pair<unsigned, const std::string&> qualifiers_of(const Prepared& prepared) {
  return {prepared.name().qualifiers, prepared.name().headline_currency};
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
  NameBook names;
  std::vector<Prepared> left;
  left.reserve(forex_factory.size());
  for (const CalendarEvent& event : forex_factory)
    left.push_back(prepare(event, forex_factory_clock, names));
  std::vector<Prepared> right;
  right.reserve(fx_street.size());
  for (const CalendarEvent& event : fx_street)
    right.push_back(prepare(event, fx_street_clock, names));

  std::vector<bool> left_taken(forex_factory.size(), false);
  std::vector<bool> right_taken(fx_street.size(), false);
  MatchResult result;
  Judge judge(forex_factory, fx_street, left, right, options);
  auto add_pair = [&](const Candidate& candidate) {
    left_taken[candidate.forex_factory] = true;
    right_taken[candidate.fx_street] = true;
    Release release;
    release.forex_factory = candidate.forex_factory;
    release.fx_street = candidate.fx_street;
    release.name_similarity = candidate.similarity;
    release.basis = candidate.tier == 3   ? MatchBasis::catalogue
                    : candidate.tier == 2 ? MatchBasis::kind_rule
                                          : MatchBasis::words;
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
  };

  // Events alike in currency, country, identity and time: weighed one against another when
  // there are few, paired in bulk (by content) when a page lists very many.
  std::unordered_map<BucketKey, std::pair<std::vector<std::size_t>, std::vector<std::size_t>>,
                     BucketHash>
      buckets;
  for (std::size_t i = 0; i < forex_factory.size(); ++i)
    buckets[bucket_of(forex_factory[i], left[i])].first.push_back(i);
  for (std::size_t j = 0; j < fx_street.size(); ++j) {
    const auto found = buckets.find(bucket_of(fx_street[j], right[j]));
    if (found != buckets.end())
      found->second.second.push_back(j);
  }
  std::vector<const std::vector<std::size_t>*> twins_of(forex_factory.size(), nullptr);
  for (auto& [key, members] : buckets) {
    auto& [lefts, rights] = members;
    if (rights.empty())
      continue;
    if (lefts.size() * rights.size() <= most_weighed_twins) {
      for (const std::size_t i : lefts)
        twins_of[i] = &rights;
      continue;
    }
    auto by_content = [&](const std::vector<Prepared>& prepared) {
      return [&prepared](std::size_t a, std::size_t b) {
        return std::tuple(qualifiers_of(prepared[a]), prepared[a].rank, a) <
               std::tuple(qualifiers_of(prepared[b]), prepared[b].rank, b);
      };
    };
    std::sort(lefts.begin(), lefts.end(), by_content(left));
    std::sort(rights.begin(), rights.end(), by_content(right));
    for (std::size_t a = 0, b = 0; a < lefts.size() && b < rights.size();) {
      const auto qa = qualifiers_of(left[lefts[a]]);
      const auto qb = qualifiers_of(right[rights[b]]);
      if (qa < qb) {
        ++a;
      } else if (qb < qa) {
        ++b;
      } else {
        if (const auto candidate = judge.weigh(lefts[a], rights[b]))
          add_pair(*candidate);
        ++a;
        ++b;
      }
    }
  }

  std::map<std::string, CurrencyIndex, std::less<>> by_currency;
  for (std::size_t j = 0; j < fx_street.size(); ++j) {
    if (right_taken[j])
      continue;
    CurrencyIndex& index = by_currency[fx_street[j].currency];
    if (right[j].timed)
      index.timed.emplace_back(*right[j].instant, right[j].rank, j);
    else if (right[j].day_start)
      index.untimed.emplace_back(*right[j].day_start, right[j].rank, j);
    else
      index.undated.emplace_back(right[j].rank, j);
  }
  for (auto& [currency, index] : by_currency) {
    std::sort(index.timed.begin(), index.timed.end());
    std::sort(index.untimed.begin(), index.untimed.end());
    std::sort(index.undated.begin(), index.undated.end());
  }

  const std::int64_t window = options.search_window.count();
  const std::size_t most = options.candidates_per_event;
  std::vector<Candidate> candidates;
  auto weigh = [&](std::size_t i, std::size_t j) {
    if (right_taken[j])
      return;
    if (auto candidate = judge.weigh(i, j))
      candidates.push_back(*candidate);
  };
  using Entry = std::tuple<std::int64_t, std::uint64_t, std::size_t>;
  // Up to `most` entries of `sorted` from `low` to `high`, the nearest to `centre` first.
  auto weigh_range = [&](std::size_t i, const std::vector<Entry>& sorted, std::int64_t low,
                         std::int64_t high, std::int64_t centre, bool same_day_only) {
    auto after = std::lower_bound(sorted.begin(), sorted.end(), Entry{centre, 0, 0});
    auto before = after;
    for (std::size_t taken = 0; taken < most;) {
      const bool ahead_ok = after != sorted.end() && std::get<0>(*after) <= high;
      const bool behind_ok = before != sorted.begin() && std::get<0>(*(before - 1)) >= low;
      if (!ahead_ok && !behind_ok)
        break;
      std::size_t j = 0;
      if (ahead_ok &&
          (!behind_ok || std::get<0>(*after) - centre <= centre - std::get<0>(*(before - 1)))) {
        j = std::get<2>(*after++);
      } else {
        j = std::get<2>(*--before);
      }
      if (same_day_only && right[j].date != left[i].date)
        continue;
      weigh(i, j);
      ++taken;
    }
  };

  for (std::size_t i = 0; i < forex_factory.size(); ++i) {
    if (left_taken[i])
      continue;
    if (twins_of[i])
      for (const std::size_t j : *twins_of[i])
        weigh(i, j);
    const auto found = by_currency.find(forex_factory[i].currency);
    if (found == by_currency.end())
      continue;
    const CurrencyIndex& index = found->second;
    const Prepared& event = left[i];
    if (event.timed) {
      const std::int64_t t = *event.instant;
      weigh_range(i, index.timed, t - window, t + window, t, false);
      // Rows of the other site without a time: those of the day this event falls in.
      weigh_range(i, index.untimed, t - day_seconds - window, t + window, t, false);
    } else if (event.day_start) {
      const std::int64_t start = *event.day_start;
      weigh_range(i, index.timed, start - window, start + day_seconds + window,
                  start + day_seconds / 2, false);
      weigh_range(i, index.untimed, start - 2 * day_seconds, start + 2 * day_seconds, start, true);
    }
    // An event the other site lists without a date can only be told by its name, and only an
    // event without a time of its own is taken for it.
    if (!event.timed) {
      const std::size_t count = std::min(index.undated.size(), most);
      for (std::size_t k = 0; k < count; ++k)
        weigh(i, index.undated[k].second);
    }
  }

  std::sort(candidates.begin(), candidates.end(),
            [&](const Candidate& a, const Candidate& b) { return better(a, b, left, right); });
  for (const Candidate& candidate : candidates) {
    if (left_taken[candidate.forex_factory] || right_taken[candidate.fx_street])
      continue;
    add_pair(candidate);
  }
  for (std::size_t i = 0; i < forex_factory.size(); ++i)
    if (!left_taken[i])
      result.releases.push_back(Release{i, std::nullopt, 0, std::nullopt, 0, MatchBasis::none});
  for (std::size_t j = 0; j < fx_street.size(); ++j)
    if (!right_taken[j])
      result.releases.push_back(Release{std::nullopt, j, 0, std::nullopt, 0, MatchBasis::none});

  // Release time order (the Forex Factory time where there is one; a day without a time at its
  // start), undated last, then page order.
  constexpr std::int64_t undated = std::numeric_limits<std::int64_t>::max();
  auto when = [](const Prepared& prepared) -> std::int64_t {
    if (prepared.instant)
      return *prepared.instant;
    return prepared.day_start ? *prepared.day_start : undated;
  };
  auto sort_key = [&](const Release& release) {
    std::int64_t at = undated;
    if (release.forex_factory)
      at = when(left[*release.forex_factory]);
    if (at == undated && release.fx_street)
      at = when(right[*release.fx_street]);
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    return std::tuple(at, release.forex_factory.value_or(none), release.fx_street.value_or(none));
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
