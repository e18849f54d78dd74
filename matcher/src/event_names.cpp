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

bool is_word_char(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
         static_cast<unsigned char>(c) >= 0x80;
}

struct Alias {
  std::string_view word;
  std::string_view form;
};

// Single words with another spelling of the same meaning.
constexpr std::array word_aliases = {
    Alias{"m/m", "mom"},         Alias{"y/y", "yoy"},
    Alias{"q/q", "qoq"},         Alias{"preliminary", "prelim"},
    Alias{"flash", "prelim"},    Alias{"advance", "prelim"},
    Alias{"speaks", "speech"},   Alias{"speech", "speech"},
    Alias{"gov", "governor"},    Alias{"michigan", "uom"},
    Alias{"hicp", "cpi"},        Alias{"pres", "president"},
    Alias{"nonfarm", "nonfarm"}, Alias{"payroll", "payrolls"},
};

// Words that carry nothing for the comparison.
constexpr std::array<std::string_view, 9> stop_words = {"a",   "s",  "n",   "sa", "nsa",
                                                        "the", "of", "and", "&"};

struct Country {
  std::string_view word;
  std::string_view code;
};

constexpr std::array country_words = {
    Country{"german", "DE"},  Country{"germany", "DE"}, Country{"french", "FR"},
    Country{"france", "FR"},  Country{"italian", "IT"}, Country{"italy", "IT"},
    Country{"spanish", "ES"}, Country{"spain", "ES"},   Country{"eurozone", "EU"},
};

struct Phrase {
  std::array<std::string_view, 4> words;  // unused places are empty
  std::array<std::string_view, 2> form;   // unused places are empty
};

// Runs of words with a shorter form, longest first where one begins another.
constexpr std::array phrases = {
    Phrase{{"non", "farm", "employment", "change"}, {"nfp", ""}},
    Phrase{{"nonfarm", "employment", "change", ""}, {"nfp", ""}},
    Phrase{{"non", "farm", "payrolls", ""}, {"nfp", ""}},
    Phrase{{"nonfarm", "payrolls", "", ""}, {"nfp", ""}},
    Phrase{{"non", "farm", "", ""}, {"nonfarm", ""}},
    Phrase{{"consumer", "price", "index", ""}, {"cpi", ""}},
    Phrase{{"producer", "price", "index", ""}, {"ppi", ""}},
    Phrase{{"gross", "domestic", "product", ""}, {"gdp", ""}},
    Phrase{{"purchasing", "managers", "index", ""}, {"pmi", ""}},
    Phrase{{"purchasing", "manager", "index", ""}, {"pmi", ""}},
    Phrase{{"personal", "consumption", "expenditures", ""}, {"pce", ""}},
    Phrase{{"initial", "jobless", "claims", ""}, {"unemployment", "claims"}},
    Phrase{{"jobless", "claims", "", ""}, {"unemployment", "claims"}},
    Phrase{{"ex", "food", "energy", ""}, {"core", ""}},
    Phrase{{"excluding", "food", "energy", ""}, {"core", ""}},
    Phrase{{"university", "michigan", "", ""}, {"uom", ""}},
    Phrase{{"euro", "zone", "", ""}, {"eurozone", ""}},
    Phrase{{"euro", "area", "", ""}, {"eurozone", ""}},
};

std::size_t phrase_length(const Phrase& phrase) noexcept {
  std::size_t length = 0;
  while (length < phrase.words.size() && !phrase.words[length].empty())
    ++length;
  return length;
}

unsigned qualifier_of(std::string_view word) noexcept {
  if (word == "core")
    return qualifier_core;
  if (word == "mom")
    return period_mom;
  if (word == "yoy")
    return period_yoy;
  if (word == "qoq")
    return period_qoq;
  if (word == "prelim")
    return stage_prelim;
  if (word == "final")
    return stage_final;
  if (word == "manufacturing")
    return sector_manufacturing;
  if (word == "services")
    return sector_services;
  if (word == "construction")
    return sector_construction;
  if (word == "composite")
    return sector_composite;
  return 0;
}

// Lower-case words of `name`; "/" stays inside a word ("m/m"), everything else but letters and
// digits separates words.
std::vector<std::string> split_words(std::string_view name) {
  std::vector<std::string> words;
  std::string word;
  for (const char raw : name) {
    const char c = ascii_lower(raw);
    if (is_word_char(c)) {
      word.push_back(c);
      continue;
    }
    if (c == '&') {
      if (!word.empty())
        words.push_back(std::move(word));
      word.clear();
      words.emplace_back("&");
      continue;
    }
    if (!word.empty())
      words.push_back(std::move(word));
    word.clear();
  }
  if (!word.empty())
    words.push_back(std::move(word));
  for (std::string& each : words) {
    // "/m/m/" and the like: a slash at either end is a separator.
    while (each.size() > 1 && each.front() == '/')
      each.erase(each.begin());
    while (each.size() > 1 && each.back() == '/')
      each.pop_back();
    for (const Alias& alias : word_aliases) {
      if (each == alias.word) {
        each = std::string(alias.form);
        break;
      }
    }
  }
  return words;
}

bool is_stop_word(std::string_view word) noexcept {
  return std::find(stop_words.begin(), stop_words.end(), word) != stop_words.end();
}

}  // namespace

EventName normalise_name(std::string_view name) {
  std::vector<std::string> words = split_words(name);
  // Stop words go before the phrases are sought, so that "Ex Food & Energy" is one phrase.
  std::erase_if(words, [](const std::string& word) { return is_stop_word(word); });

  EventName result;
  for (std::size_t pos = 0; pos < words.size();) {
    bool replaced = false;
    for (const Phrase& phrase : phrases) {
      const std::size_t length = phrase_length(phrase);
      if (pos + length > words.size())
        continue;
      bool same = true;
      for (std::size_t i = 0; i < length && same; ++i)
        same = words[pos + i] == phrase.words[i];
      if (!same)
        continue;
      for (const std::string_view form : phrase.form)
        if (!form.empty())
          result.words.emplace_back(form);
      pos += length;
      replaced = true;
      break;
    }
    if (replaced)
      continue;
    const std::string& word = words[pos++];
    const auto country = std::find_if(country_words.begin(), country_words.end(),
                                      [&word](const Country& each) { return each.word == word; });
    if (country != country_words.end()) {
      result.country = std::string(country->code);
      continue;
    }
    result.words.push_back(word);
  }
  // A phrase may have given a country word ("euro zone").
  std::erase_if(result.words, [&result](const std::string& word) {
    if (word != "eurozone")
      return false;
    result.country = "EU";
    return true;
  });
  for (const std::string& word : result.words)
    result.qualifiers |= qualifier_of(word);
  std::sort(result.words.begin(), result.words.end());
  return result;
}

bool compatible(const EventName& left, const EventName& right) noexcept {
  if (!left.country.empty() && !right.country.empty() && left.country != right.country)
    return false;
  if ((left.qualifiers & qualifier_core) != (right.qualifiers & qualifier_core))
    return false;
  constexpr unsigned sectors =
      sector_manufacturing | sector_services | sector_construction | sector_composite;
  for (const unsigned group :
       {period_mom | period_yoy | period_qoq, stage_prelim | stage_final, sectors}) {
    const unsigned a = left.qualifiers & group;
    const unsigned b = right.qualifiers & group;
    if (a != 0 && b != 0 && a != b)
      return false;
  }
  return true;
}

double similarity(const EventName& left, const EventName& right) {
  return compatible(left, right) ? dice(left.words, right.words) : 0;
}

}  // namespace matcher::detail

namespace matcher {

double name_similarity(std::string_view left, std::string_view right) {
  return detail::similarity(detail::normalise_name(left), detail::normalise_name(right));
}

}  // namespace matcher
