// Reading the catalogue of indicators, checking it, and finding a title in it.

#include "matcher/indicator_catalogue.hpp"

#include <array>
#include <utility>

#include "catalogue_lookup.hpp"
#include "event_names.hpp"

namespace matcher {
namespace {

// Read in both directions, by to_string and indicator_kind_from_string, so the names written and
// the names accepted agree. A new kind needs a row here, or to_string calls it "other".
constexpr std::array<std::pair<IndicatorKind, std::string_view>, 15> kind_names = {{
    {IndicatorKind::other, "other"},
    {IndicatorKind::rate_decision, "rate_decision"},
    {IndicatorKind::policy, "policy"},
    {IndicatorKind::price_index, "price_index"},
    {IndicatorKind::pmi, "pmi"},
    {IndicatorKind::employment, "employment"},
    {IndicatorKind::activity, "activity"},
    {IndicatorKind::sentiment, "sentiment"},
    {IndicatorKind::trade, "trade"},
    {IndicatorKind::housing, "housing"},
    {IndicatorKind::energy, "energy"},
    {IndicatorKind::money, "money"},
    {IndicatorKind::speech, "speech"},
    {IndicatorKind::auction, "auction"},
    {IndicatorKind::holiday, "holiday"},
}};

std::string_view site_tag(std::optional<fxcore::EventSource> site) noexcept {
  if (!site)
    return "*";
  return *site == fxcore::EventSource::fx_street ? "fxs" : "ff";
}

// Parsing and lookup both build their keys here, which is what makes them meet. "German Prelim CPI
// m/m" for "ff", EUR and DE gives "ff|EUR|DE|cpi mom".
std::string title_key(std::string_view site, std::string_view currency, std::string_view country,
                      const detail::EventName& name, bool with_adjustment) {
  std::string key(site);
  key += '|';
  key += currency;
  key += '|';
  key += country;
  key += '|';
  key += detail::lookup_key(name, with_adjustment);
  return key;
}

std::string_view trim(std::string_view text) noexcept {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The fields are views into `line` and last only as long as its text. Several blanks in a row
// count as one separator, so no field is empty.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
      ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
      ++pos;
    if (pos > start)
      fields.push_back(line.substr(start, pos - start));
  }
  return fields;
}

// Any other text gives 0, which makes parse skip the comparison of periods.
unsigned period_bits(std::string_view period) noexcept {
  if (period == "m/m")
    return detail::period_mom;
  if (period == "q/q")
    return detail::period_qoq;
  if (period == "y/y")
    return detail::period_yoy;
  return 0;
}

unsigned adjustment_bits(std::string_view adjustment) noexcept {
  if (adjustment == "s.a.")
    return detail::adjustment_sa;
  if (adjustment == "n.s.a.")
    return detail::adjustment_nsa;
  return 0;
}

}  // namespace

std::string_view to_string(IndicatorKind kind) noexcept {
  for (const auto& [each, name] : kind_names)
    if (each == kind)
      return name;
  return "other";
}

std::optional<IndicatorKind> indicator_kind_from_string(std::string_view text) noexcept {
  for (const auto& [kind, name] : kind_names)
    if (name == text)
      return kind;
  return std::nullopt;
}

// The text has two levels: a line without indent opens an indicator, and the indented lines after
// it are its titles, as in "EUR DE cpi price_index m/m -" followed by "  ff: German CPI m/m". A
// line that fails a check is left out and reported in `problems_`, and reading goes on.
IndicatorCatalogue IndicatorCatalogue::parse(std::string_view text) {
  IndicatorCatalogue catalogue;
  std::unordered_map<std::string, std::size_t> ids;  // currency|country|id -> indicator
  std::size_t line_number = 0;
  bool skipping = false;  // the titles of a malformed indicator line
  auto problem = [&](std::string message) {
    catalogue.problems_.push_back("line " + std::to_string(line_number) + ": " +
                                  std::move(message));
  };
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view raw = text.substr(0, end);
    // The last line may lack a "\n"; `end` is then the size, and the min keeps the cut from going
    // one past the end.
    text.remove_prefix(std::min(end + 1, text.size()));
    ++line_number;
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#')
      continue;

    // Asks the untrimmed line, since `line` has lost its indent.
    if (raw.front() != ' ' && raw.front() != '\t') {
      // Set before the checks so that each `continue` below leaves it on; otherwise the titles of
      // a rejected indicator would go to the one stored before it.
      skipping = true;
      const std::vector<std::string_view> fields = fields_of(line);
      if (fields.size() != 6) {
        problem("an indicator line has six fields: currency country id kind period adjustment");
        continue;
      }
      const auto kind = indicator_kind_from_string(fields[3]);
      if (!kind) {
        problem("unknown kind \"" + std::string(fields[3]) + "\"");
        continue;
      }
      if (fields[5] != "-" && adjustment_bits(fields[5]) == 0) {
        problem("the adjustment is \"s.a.\", \"n.s.a.\" or \"-\"");
        continue;
      }
      Indicator indicator;
      indicator.currency = fields[0];
      indicator.country = fields[1];
      indicator.id = fields[2];
      indicator.kind = *kind;
      indicator.period = fields[4] == "-" ? "" : std::string(fields[4]);
      indicator.adjustment = fields[5] == "-" ? "" : std::string(fields[5]);
      indicator.line = line_number;
      const std::string id_key = indicator.currency + '|' + indicator.country + '|' + indicator.id;
      if (const auto found = ids.find(id_key); found != ids.end()) {
        problem(indicator.currency + ' ' + indicator.country + ' ' + indicator.id +
                " is already named on line " +
                std::to_string(catalogue.indicators_[found->second].line));
        continue;
      }
      // The size is the index push_back is about to fill, so this has to come first. An index also
      // stays valid when the vector grows and moves its elements.
      ids.emplace(id_key, catalogue.indicators_.size());
      catalogue.indicators_.push_back(std::move(indicator));
      skipping = false;
      continue;
    }

    // Titles under a rejected indicator are passed over in silence, as its own line has been
    // reported.
    if (catalogue.indicators_.empty() || skipping) {
      if (!skipping)
        problem("a title before any indicator");
      continue;
    }
    const std::size_t owner = catalogue.indicators_.size() - 1;
    Indicator& indicator = catalogue.indicators_[owner];
    IndicatorTitle title;
    title.line = line_number;
    std::string_view words = line;
    if (words.starts_with("ff:")) {
      title.site = fxcore::EventSource::forex_factory;
      words = trim(words.substr(3));
    } else if (words.starts_with("fxs:")) {
      title.site = fxcore::EventSource::fx_street;
      words = trim(words.substr(4));
    }
    title.text = words;
    // The currency goes in here as it does in `find`, so that "ex fresh food" under JPY becomes
    // "core" on both sides.
    const detail::EventName name = detail::normalise_name(title.text, indicator.currency);
    if (name.words.empty()) {
      problem("a title without words");
      continue;
    }
    const unsigned period = name.qualifiers & detail::period_qualifiers;
    // Only two stated periods can clash: "CPI y/y" under an "m/m" indicator is refused, "CPI" is
    // not.
    if (period != 0 && period_bits(indicator.period) != 0 &&
        period != period_bits(indicator.period)) {
      problem("\"" + title.text + "\" gives another period than " + indicator.id + "'s " +
              indicator.period);
      continue;
    }
    const unsigned adjustment = name.qualifiers & detail::adjustment_qualifiers;
    // Stricter than the period: a title that says "s.a." is refused also when the indicator's
    // adjustment is "-".
    if (adjustment != 0 && adjustment != adjustment_bits(indicator.adjustment)) {
      problem("\"" + title.text + "\" gives another adjustment than " + indicator.id + "'s");
      continue;
    }
    if (!name.country.empty() && name.country != indicator.country) {
      problem("\"" + title.text + "\" names another country than " + indicator.country);
      continue;
    }
    const std::string key =
        title_key(site_tag(title.site), indicator.currency, indicator.country, name, true);
    // emplace keeps the first owner. "Prelim GDP q/q" and "Final GDP q/q" under one indicator and
    // site share a key, which is no clash: the map has one entry and both titles are listed. Only
    // a key owned by another indicator is a problem.
    const auto [found, added] = catalogue.titles_.emplace(key, owner);
    if (!added && found->second != owner) {
      const Indicator& other = catalogue.indicators_[found->second];
      problem("\"" + title.text + "\" is already a title of " + other.id + " (line " +
              std::to_string(other.line) + ")");
      continue;
    }
    indicator.titles.push_back(std::move(title));
  }
  // Known only once every line is read. `problem` would give the number of the last line, so the
  // message is built with the indicator's own. An indicator whose titles were all refused is named
  // here as well.
  for (const Indicator& indicator : catalogue.indicators_)
    if (indicator.titles.empty())
      catalogue.problems_.push_back("line " + std::to_string(indicator.line) + ": " + indicator.id +
                                    " has no title");
  return catalogue;
}

// Parsed once, at the first call; C++ lets one thread initialise a local static while others wait.
const IndicatorCatalogue& IndicatorCatalogue::builtin() {
  static const IndicatorCatalogue catalogue = parse(detail::builtin_catalogue_text());
  return catalogue;
}

// The pointer goes into `indicators_` and lasts no longer than the catalogue; it is null when no
// title matches.
const Indicator* IndicatorCatalogue::find(fxcore::EventSource site, std::string_view currency,
                                          std::string_view country, std::string_view title) const {
  const detail::EventName name = detail::normalise_name(title, currency);
  std::string place = detail::country_of_flag(country);
  // A country in the title beats the flag: "German CPI m/m" flagged "EMU" is sought under DE. With
  // neither, "USD" leads to "US".
  if (!name.country.empty())
    place = name.country;
  if (place.empty())
    place = detail::home_country(currency);
  const auto index = detail::CatalogueLookup::find(*this, site, currency, place, name);
  return index ? &indicators_[*index] : nullptr;
}

}  // namespace matcher

namespace matcher::detail {

std::optional<std::size_t> CatalogueLookup::find(const IndicatorCatalogue& catalogue,
                                                 fxcore::EventSource site,
                                                 std::string_view currency,
                                                 std::string_view country, const EventName& name) {
  const auto& titles = catalogue.titles_;
  // Up to four keys are tried. The round with the adjustment comes first, so a title for any site
  // that states "s.a." goes before the site's own title that does not.
  for (const bool with_adjustment : {true, false}) {
    const unsigned adjustment = name.qualifiers & adjustment_qualifiers;
    // Without an adjustment in the name, the second round would only repeat the same keys.
    if (!with_adjustment && adjustment == 0)
      break;
    for (const std::string_view tag : {site_tag(site), site_tag(std::nullopt)}) {
      const auto found = titles.find(title_key(tag, currency, country, name, with_adjustment));
      if (found == titles.end())
        continue;
      const Indicator& indicator = catalogue.indicators_[found->second];
      // The name says "s.a." but the title found does not, so the indicator decides: it is taken
      // when its adjustment is "s.a." or empty, and passed over when it is "n.s.a.".
      if (!with_adjustment && !indicator.adjustment.empty() &&
          adjustment_bits(indicator.adjustment) != adjustment)
        continue;
      return found->second;
    }
  }
  return std::nullopt;
}

}  // namespace matcher::detail
