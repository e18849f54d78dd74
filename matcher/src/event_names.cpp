/*
 * Turns the name of a release into an EventName, a sorted word list with flags set apart, so that
 * differently written names can be compared or looked up. normalise_name drives the work:
 * split_words cuts the text and unifies spellings, stop words go next, then phrases are replaced,
 * and last the country, seasonal adjustment and currency leave the list. That order matters, since
 * later steps look for words as earlier ones leave them. lookup_key, compatible and similarity
 * read only the finished EventName.
 */
#include "event_names.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "matcher/matcher.hpp"

namespace matcher::detail {
namespace {

char ascii_lower(char c) noexcept {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Expects a character already through ascii_lower; a capital would separate words. Plain char may
// be signed, so without the cast the bytes of a UTF-8 letter outside ASCII could compare as
// negative and split their word.
bool is_word_char(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool is_digits(std::string_view word) noexcept {
  // all_of is true for an empty range, so the empty word is ruled out first.
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Alias {
  std::string_view word;
  std::string_view form;
};

// Single words with another spelling of the same meaning.
constexpr std::array word_aliases = {
    Alias{"m/m", "mom"},
    Alias{"y/y", "yoy"},
    Alias{"q/q", "qoq"},
    Alias{"preliminary", "prelim"},
    Alias{"flash", "prelim"},
    Alias{"advance", "prelim"},
    Alias{"prel", "prelim"},
    Alias{"revised", "final"},
    Alias{"speaks", "speech"},
    Alias{"testifies", "speech"},
    Alias{"testimony", "speech"},
    Alias{"gov", "governor"},
    Alias{"michigan", "uom"},
    Alias{"pres", "president"},
    Alias{"payroll", "payrolls"},
    Alias{"annualised", "annualized"},
    Alias{"harmonised", "harmonized"},
    Alias{"excluding", "ex"},
    Alias{"excl", "ex"},
    Alias{"labour", "labor"},
    Alias{"chairman", "chair"},
    Alias{"chairwoman", "chair"},
};

// Words that carry nothing for the comparison: fillers, and the sponsors some sites put in
// front of a survey's name ("HCOB", "S&P Global/CIPS"). China's sponsors stay: there the
// official survey and the sponsored one are two releases.
constexpr std::array<std::string_view, 14> stop_words = {
    "a",        "s",    "n",    "the",    "of",          "and", "&",
    "estimate", "hcob", "cips", "markit", "denominated", "to",  "d"};

struct Country {
  std::string_view word;
  std::string_view code;
};

// Names from the euro area, where the currency EUR alone does not tell whose figure it is. The
// codes have to be spelled as country_of_flag returns them, "EU" for the area itself.
constexpr std::array country_words = {
    Country{"german", "DE"},  Country{"germany", "DE"}, Country{"french", "FR"},
    Country{"france", "FR"},  Country{"italian", "IT"}, Country{"italy", "IT"},
    Country{"spanish", "ES"}, Country{"spain", "ES"},   Country{"eurozone", "EU"},
};

constexpr std::string_view currency_words[] = {"usd", "eur", "gbp", "jpy", "aud", "cad", "chf",
                                               "nzd", "cny", "sek", "nok", "dkk", "mxn", "brl",
                                               "inr", "krw", "hkd", "sgd", "zar"};

// Words fill from the front, as phrase_length stops at the first empty place. At least one is
// required: a phrase of length 0 would match everywhere without moving `pos` on, and the loop in
// normalise_name would not end.
struct Phrase {
  std::array<std::string_view, 4> words;  // unused places are empty
  std::array<std::string_view, 2> form;   // unused places are empty; nothing at all drops it
  std::string_view only_in = {};          // a currency the phrase means this in, or any
  std::string_view except_in = {};        // a currency the phrase means something else in
};

// Runs of words with a shorter form, longest first where one begins another. "Core" is what
// each country's statisticians leave out: food and energy in most, fresh food alone in Japan.
constexpr std::array phrases = {
    Phrase{{"non", "farm", "employment", "change"}, {"nfp", ""}},
    Phrase{{"nonfarm", "employment", "change", ""}, {"nfp", ""}},
    Phrase{{"non", "farm", "payrolls", ""}, {"nfp", ""}},
    Phrase{{"nonfarm", "payrolls", "", ""}, {"nfp", ""}},
    Phrase{{"non", "farm", "", ""}, {"nonfarm", ""}},
    Phrase{{"consumer", "price", "index", ""}, {"cpi", ""}},
    Phrase{{"producer", "price", "index", ""}, {"ppi", ""}},
    Phrase{{"harmonized", "index", "consumer", "prices"}, {"hicp", ""}},
    Phrase{{"gross", "domestic", "product", ""}, {"gdp", ""}},
    Phrase{{"purchasing", "managers", "index", ""}, {"pmi", ""}},
    Phrase{{"purchasing", "manager", "index", ""}, {"pmi", ""}},
    Phrase{{"personal", "consumption", "expenditures", ""}, {"pce", ""}},
    Phrase{{"initial", "jobless", "claims", ""}, {"unemployment", "claims"}},
    Phrase{{"jobless", "claims", "", ""}, {"unemployment", "claims"}},
    Phrase{{"ex", "fresh", "food", "energy"}, {"ex", "freshfoodenergy"}, "JPY"},
    Phrase{{"ex", "fresh", "food", ""}, {"core", ""}, "JPY"},
    Phrase{{"ex", "food", "energy", ""}, {"core", ""}, {}, "JPY"},
    Phrase{{"ex", "autos", "", ""}, {"core", ""}},
    Phrase{{"ex", "transportation", "", ""}, {"core", ""}},
    Phrase{{"ex", "fuel", "", ""}, {"core", ""}},
    Phrase{{"university", "michigan", "", ""}, {"uom", ""}},
    Phrase{{"euro", "zone", "", ""}, {"eurozone", ""}},
    Phrase{{"euro", "area", "", ""}, {"eurozone", ""}},
    Phrase{{"p", "global", "", ""}, {"", ""}},  // "S&P Global" once "s" and "&" are gone
    Phrase{{"au", "jibun", "bank", ""}, {"", ""}},
    Phrase{{"jibun", "bank", "", ""}, {"", ""}},
    Phrase{{"judo", "bank", "", ""}, {"", ""}},
};

std::size_t phrase_length(const Phrase& phrase) noexcept {
  std::size_t length = 0;
  while (length < phrase.words.size() && !phrase.words[length].empty())
    ++length;
  return length;
}

// An empty currency fails `only_in` and passes `except_in`. Without a currency, "ex food energy"
// therefore becomes "core" and "ex fresh food" stays as it is; with "JPY" it is the other way
// round.
bool phrase_applies(const Phrase& phrase, std::string_view currency) noexcept {
  if (!phrase.only_in.empty() && phrase.only_in != currency)
    return false;
  return phrase.except_in.empty() || phrase.except_in != currency;
}

// Gives one bit, or 0 for an ordinary word. Only unified forms are listed: "flash" counts as
// stage_prelim because split_words has already made it "prelim".
unsigned qualifier_of(std::string_view word) noexcept {
  struct Mark {
    std::string_view word;
    unsigned qualifier;
  };
  static constexpr std::array marks = {
      Mark{"core", qualifier_core},
      Mark{"mom", period_mom},
      Mark{"yoy", period_yoy},
      Mark{"qoq", period_qoq},
      Mark{"prelim", stage_prelim},
      Mark{"final", stage_final},
      Mark{"manufacturing", sector_manufacturing},
      Mark{"services", sector_services},
      Mark{"construction", sector_construction},
      Mark{"composite", sector_composite},
  };
  for (const Mark& mark : marks)
    if (mark.word == word)
      return mark.qualifier;
  return 0;
}

// "10-y", "10-Year", "52-week", "3-month" and "10y" as one tenor word: "10y", "52w", "3mo".
std::string_view tenor_unit(std::string_view word) noexcept {
  if (word == "y" || word == "yr" || word == "year" || word == "years")
    return "y";
  if (word == "w" || word == "wk" || word == "week" || word == "weeks")
    return "w";
  if (word == "mo" || word == "month" || word == "months")
    return "mo";
  return {};
}

// Lower-case words of `name`; "/" stays inside a short word ("m/m", "3m/y"), everything else
// but letters and digits separates words.
std::vector<std::string> split_words(std::string_view name) {
  std::vector<std::string> raw;
  std::string word;
  auto flush = [&] {
    if (!word.empty())
      raw.push_back(std::move(word));
    word.clear();
  };
  for (const char original : name) {
    const char c = ascii_lower(original);
    if (is_word_char(c)) {
      word.push_back(c);
    } else {
      flush();
      if (c == '&')
        raw.emplace_back("&");
    }
  }
  flush();

  std::vector<std::string> words;
  for (std::string& each : raw) {
    // "/m/m/" and the like: a slash at either end is a separator; a slash between long parts
    // ("Global/CIPS") separates too.
    while (each.size() > 1 && each.front() == '/')
      each.erase(each.begin());
    while (each.size() > 1 && each.back() == '/')
      each.pop_back();
    // Only the first slash is measured. In "global/cips" it stands at 6, above 3, so the word
    // becomes "global" and "cips"; "3m/y" has 2 characters before it and 1 after, and stays whole.
    const auto slash = each.find('/');
    if (slash != std::string::npos && (slash > 3 || each.size() - slash - 1 > 3)) {
      std::size_t start = 0;
      while (start <= each.size()) {
        const auto end = std::min(each.find('/', start), each.size());
        if (end > start)
          words.push_back(each.substr(start, end - start));
        start = end + 1;
      }
      continue;
    }
    // The trimming above stops at one character, so a word of slashes alone arrives here as "/"
    // and is dropped.
    if (each != "/")
      words.push_back(std::move(each));
  }

  // Runs that are one word: the seasonal adjustment ("s.a.", "n.s.a", "not seasonally
  // adjusted"), "w.d.a.", and tenors.
  std::vector<std::string> joined;
  // Runs are joined before normalise_name removes the stop words: "n", "s" and "a" are among
  // those, and "CPI n.s.a." would otherwise lose its adjustment.
  for (std::size_t i = 0; i < words.size();) {
    auto run = [&](std::initializer_list<std::string_view> parts) {
      if (i + parts.size() > words.size())
        return false;
      std::size_t k = i;
      for (const std::string_view part : parts)
        if (words[k++] != part)
          return false;
      return true;
    };
    if (run({"n", "s", "a"})) {
      joined.emplace_back("nsa");
      i += 3;
    } else if (run({"w", "d", "a"})) {
      joined.emplace_back("wda");
      i += 3;
    } else if (run({"s", "a"})) {
      joined.emplace_back("sa");
      i += 2;
    } else if (run({"non", "seasonally", "adjusted"}) || run({"not", "seasonally", "adjusted"})) {
      joined.emplace_back("nsa");
      i += 3;
    } else if (run({"seasonally", "adjusted"})) {
      joined.emplace_back("sa");
      i += 2;
    } else if (is_digits(words[i]) && i + 1 < words.size() && !tenor_unit(words[i + 1]).empty()) {
      joined.push_back(words[i] + std::string(tenor_unit(words[i + 1])));
      i += 2;
    } else {
      std::string& word = words[i++];
      const auto digits = static_cast<std::size_t>(
          std::find_if(word.begin(), word.end(), [](char c) { return c < '0' || c > '9'; }) -
          word.begin());
      // A tenor already in one word: "10yr" has 2 digits, and its rest, "yr", gives "10y". A bare
      // number is left alone, as is "3m/y", whose rest is no unit.
      if (digits > 0 && digits < word.size() && !tenor_unit(word.substr(digits)).empty())
        word = word.substr(0, digits) + std::string(tenor_unit(word.substr(digits)));
      joined.push_back(std::move(word));
    }
  }
  // Each word is replaced at most once, by the first alias that matches. This has to be done
  // before phrases are sought, since those expect "ex" and not "excluding".
  for (std::string& each : joined) {
    for (const Alias& alias : word_aliases) {
      if (each == alias.word) {
        each = std::string(alias.form);
        break;
      }
    }
  }
  return joined;
}

bool is_stop_word(std::string_view word) noexcept {
  return std::find(stop_words.begin(), stop_words.end(), word) != stop_words.end();
}

}  // namespace

// With "JPY", "National CPI ex Fresh Food y/y" is cut to "national cpi ex fresh food yoy"; the
// phrase turns into "core", and the sorted words are "core cpi national yoy", with qualifier_core
// and period_yoy set.
EventName normalise_name(std::string_view name, std::string_view currency) {
  std::vector<std::string> words = split_words(name);
  // Stop words go before the phrases are sought, so that "Ex Food & Energy" is one phrase.
  std::erase_if(words, [](const std::string& word) { return is_stop_word(word); });

  EventName result;
  std::vector<std::string> kept;
  for (std::size_t pos = 0; pos < words.size();) {
    bool replaced = false;
    // The first match wins, so the table's order decides: "ex fresh food energy" has to be tried
    // before "ex fresh food". Replacements go to `kept` and are not searched for further phrases.
    for (const Phrase& phrase : phrases) {
      const std::size_t length = phrase_length(phrase);
      // The length test keeps the comparison below from reading past the last word.
      if (pos + length > words.size() || !phrase_applies(phrase, currency))
        continue;
      bool same = true;
      for (std::size_t i = 0; i < length && same; ++i)
        same = words[pos + i] == phrase.words[i];
      if (!same)
        continue;
      for (const std::string_view form : phrase.form)
        if (!form.empty())
          kept.emplace_back(form);
      pos += length;
      replaced = true;
      break;
    }
    if (!replaced)
      kept.push_back(std::move(words[pos++]));
  }
  // Countries, adjustments and currencies leave the list so that they do not weigh in `dice`:
  // "German CPI" and "CPI" have the same words, and the country is compared on its own. If a name
  // gives two countries, the last one stays.
  for (std::string& word : kept) {
    const auto country = std::find_if(country_words.begin(), country_words.end(),
                                      [&word](const Country& each) { return each.word == word; });
    if (country != country_words.end()) {
      result.country = std::string(country->code);
      continue;
    }
    if (word == "sa" || word == "nsa") {
      result.qualifiers |= word == "sa" ? adjustment_sa : adjustment_nsa;
      continue;
    }
    if (std::find(std::begin(currency_words), std::end(currency_words), word) !=
        std::end(currency_words)) {
      result.headline_currency = word;
      continue;
    }
    // Qualifier words stay in the list besides setting their bit, so a shared "mom" also raises
    // the similarity. The bit has to be read before the word is moved away.
    result.qualifiers |= qualifier_of(word);
    result.words.push_back(std::move(word));
  }
  // `dice` walks both lists in step and needs them sorted. Sorting also gives "CPI Core" and "Core
  // CPI" the same lookup_key.
  std::sort(result.words.begin(), result.words.end());
  return result;
}

// "Prelim GDP q/q" and "Final GDP q/q" both give "gdp qoq". The marks "#" and "$" cannot be
// mistaken for part of a word, since split_words cuts at both characters.
std::string lookup_key(const EventName& name, bool with_adjustment) {
  std::string key;
  for (const std::string& word : name.words) {
    if (word == "prelim" || word == "final")
      continue;
    if (!key.empty())
      key += ' ';
    key += word;
  }
  if (with_adjustment && (name.qualifiers & adjustment_sa) != 0)
    key += " #sa";
  if (with_adjustment && (name.qualifiers & adjustment_nsa) != 0)
    key += " #nsa";
  if (!name.headline_currency.empty())
    key += " $" + name.headline_currency;
  return key;
}

bool compatible(const EventName& left, const EventName& right) noexcept {
  if (!left.country.empty() && !right.country.empty() && left.country != right.country)
    return false;
  return compatible_qualifiers(left, right);
}

bool compatible_qualifiers(const EventName& left, const EventName& right) noexcept {
  // Core counts even when only one side has it. The groups below are more lenient: a name may
  // leave out its period or stage and still match.
  if ((left.qualifiers & qualifier_core) != (right.qualifiers & qualifier_core))
    return false;
  if (!left.headline_currency.empty() && !right.headline_currency.empty() &&
      left.headline_currency != right.headline_currency)
    return false;
  for (const unsigned group :
       {period_qualifiers, stage_qualifiers, sector_qualifiers, adjustment_qualifiers}) {
    // The whole group is compared: "mom" against "yoy" fails, and "mom" against no period passes.
    // A name with both periods matches only names with both or with none.
    const unsigned a = left.qualifiers & group;
    const unsigned b = right.qualifiers & group;
    if (a != 0 && b != 0 && a != b)
      return false;
  }
  return true;
}

double similarity(const EventName& left, const EventName& right) {
  // The words "cpi mom prelim" and "cpi mom" share 2 out of 3 + 2, which gives 2 * 2 / 5 = 0.8.
  // "Core CPI" and "CPI" would reach 0.67, but the differing core bit makes it 0.
  return compatible(left, right) ? dice(left.words, right.words) : 0;
}

std::string_view home_country(std::string_view currency) noexcept {
  struct Home {
    std::string_view currency;
    std::string_view country;
  };
  static constexpr std::array homes = {
      Home{"USD", "US"}, Home{"EUR", "EU"}, Home{"GBP", "UK"}, Home{"JPY", "JP"}, Home{"AUD", "AU"},
      Home{"CAD", "CA"}, Home{"CHF", "CH"}, Home{"NZD", "NZ"}, Home{"CNY", "CN"},
  };
  for (const Home& home : homes)
    if (home.currency == currency)
      return home.country;
  return {};
}

// Other codes pass unchanged, an empty one too, which lets IndicatorCatalogue::find fall back on
// home_country.
std::string country_of_flag(std::string_view code) {
  if (code == "GB")
    return "UK";
  if (code == "EMU" || code == "EZ")
    return "EU";
  return std::string(code);
}

}  // namespace matcher::detail

namespace matcher {

// No currency is passed, so phrases bound to JPY do not apply, and "ex food & energy" reads as
// "core" in both names.
double name_similarity(std::string_view left, std::string_view right) {
  return detail::similarity(detail::normalise_name(left), detail::normalise_name(right));
}

}  // namespace matcher
