/*
 * Sorts an event name by its words into speech, auction, rate decision, holiday or other, and
 * takes from it the facts that tell two releases of that kind apart. kind_facts tries the kinds in
 * a fixed order and the first that fits wins, with small fixed word tables behind each test.
 * apply_kind_rule then compares the facts of two names and answers same, different or undecided.
 * Nothing is kept between calls, so each result depends on the arguments alone.
 */
#include "event_kinds.hpp"

#include <algorithm>
#include <array>

namespace matcher::detail {
namespace {

// Whole words only, so "rates" does not count as "rate". The binary search needs name.words in
// ascending order; unsorted words would be missed without any error.
bool has(const EventName& name, std::string_view word) noexcept {
  return std::binary_search(name.words.begin(), name.words.end(), word);
}

struct BankWord {
  std::string_view word;
  std::string_view bank;
};

constexpr std::array bank_words = {
    BankWord{"fed", "fed"},   BankWord{"fomc", "fed"},        BankWord{"federal", "fed"},
    BankWord{"boe", "boe"},   BankWord{"mpc", "boe"},         BankWord{"ecb", "ecb"},
    BankWord{"boj", "boj"},   BankWord{"rba", "rba"},         BankWord{"rbnz", "rbnz"},
    BankWord{"boc", "boc"},   BankWord{"snb", "snb"},         BankWord{"pboc", "pboc"},
    BankWord{"buba", "buba"}, BankWord{"bundesbank", "buba"},
};

// The order of the table decides, not that of the name: one holding both "ecb" and "fed" gives
// "fed".
std::string bank_of(const EventName& name) {
  for (const BankWord& each : bank_words)
    if (has(name, each.word))
      return std::string(each.bank);
  return {};
}

std::string_view home_bank(std::string_view currency) noexcept {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> banks = {{
      {"USD", "fed"},
      {"EUR", "ecb"},
      {"GBP", "boe"},
      {"JPY", "boj"},
      {"AUD", "rba"},
      {"CAD", "boc"},
      {"CHF", "snb"},
      {"NZD", "rbnz"},
      {"CNY", "pboc"},
  }};
  for (const auto& [code, bank] : banks)
    if (code == currency)
      return bank;
  return {};
}

// Words of a speech's title that are not the speaker: banks, offices, and how the site says
// "speaks".
constexpr std::string_view office_words[] = {
    "fed",       "fomc",       "federal",      "reserve",     "boe",        "mpc",
    "ecb",       "boj",        "rba",          "rbnz",        "boc",        "snb",
    "pboc",      "buba",       "bundesbank",   "member",      "governor",   "deputy",
    "president", "vice",       "chair",        "chief",       "economist",  "board",
    "executive", "director",   "for",          "supervision", "speech",     "us",
    "treasury",  "secretary",  "on",           "at",          "in",         "bank",
    "hearing",   "semiannual", "participates", "panel",       "discussion", "remarks"};

bool is_office_word(std::string_view word) noexcept {
  return std::find(std::begin(office_words), std::end(office_words), word) !=
         std::end(office_words);
}

constexpr std::string_view holiday_words[] = {
    "holiday",  "holidays", "christmas",  "thanksgiving", "easter", "juneteenth",
    "birthday", "festival", "observance", "new",          "golden", "whit"};

bool is_holiday_name(const EventName& name) {
  for (const std::string_view word : holiday_words)
    if (has(name, word))
      return true;
  // "Labor Day", "Good Friday", "Boxing Day": a day's own name.
  return has(name, "day") || (has(name, "good") && has(name, "friday"));
}

// The excluded words are tested first because they outweigh the others: "bank rate votes" has
// "bank" but is no decision.
bool is_rate_decision(const EventName& name) {
  if (!has(name, "rate"))
    return false;
  for (const std::string_view other :
       {"statement", "minutes", "votes", "vote", "conference", "report", "expectations", "mortgage",
        "unemployment", "participation", "inflation", "exchange", "growth", "utilization",
        "vacancy", "savings", "swap"})
    if (has(name, other))
      return false;
  for (const std::string_view word : {"decision", "policy", "cash", "bank", "funds", "overnight",
                                      "refinancing", "deposit", "lending", "repo", "prime"})
    if (has(name, word))
      return true;
  return false;
}

std::string rate_of(const EventName& name) {
  if (has(name, "deposit"))
    return "deposit";
  if (has(name, "lending") || has(name, "marginal"))
    return "lending";
  // A prime rate keeps its term, so "1y" gives "prime 1y" and does not equal "prime 5y".
  if (has(name, "prime")) {
    for (const std::string& word : name.words)
      if (word.size() > 1 && word.back() == 'y' && word.front() >= '0' && word.front() <= '9')
        return "prime " + word;
    return "prime";
  }
  return "main";
}

// Looks only at the first character and the ending: "10y", "52w" and "3mo" pass, "y" and "monthly"
// do not.
bool is_tenor(std::string_view word) noexcept {
  if (word.empty() || word.front() < '0' || word.front() > '9')
    return false;
  return word.ends_with('y') || word.ends_with('w') || word.ends_with("mo");
}

}  // namespace

KindFacts kind_facts(const EventName& name, std::string_view currency,
                     bool without_figures_or_time) {
  KindFacts facts;
  if (has(name, "speech")) {
    facts.kind = IndicatorKind::speech;
    facts.bank = bank_of(name);
    // What is left after the office words is taken as the speaker: "ecb", "lagarde", "president",
    // "speech" leaves "lagarde". The words are joined in their stored order, not the title's.
    for (const std::string& word : name.words) {
      if (is_office_word(word))
        continue;
      if (!facts.detail.empty())
        facts.detail += ' ';
      facts.detail += word;
    }
    return facts;
  }
  if (has(name, "auction")) {
    facts.kind = IndicatorKind::auction;
    for (const std::string& word : name.words)
      if (is_tenor(word))
        facts.detail = word;
    facts.linked = has(name, "tips") || has(name, "linked") || has(name, "linker") ||
                   has(name, "inflation") || has(name, "i/l");
    return facts;
  }
  if (is_rate_decision(name)) {
    facts.kind = IndicatorKind::rate_decision;
    facts.bank = bank_of(name);
    // A title that names no bank gets the currency's own, so a bare USD rate decision equals one
    // that says "fed". A currency outside the table leaves the bank empty.
    if (facts.bank.empty())
      facts.bank = home_bank(currency);
    facts.detail = rate_of(name);
    return facts;
  }
  // The holiday words include common ones such as "new" and "day", so they count only for a row
  // without figures or a time.
  if (without_figures_or_time && is_holiday_name(name))
    facts.kind = IndicatorKind::holiday;
  return facts;
}

KindRule apply_kind_rule(const KindFacts& left, const KindFacts& right) noexcept {
  if (left.kind != right.kind)
    return KindRule::different;
  switch (left.kind) {
    case IndicatorKind::speech:
      // An unnamed bank fits any other; only two named banks that differ settle it here.
      if (!left.bank.empty() && !right.bank.empty() && left.bank != right.bank)
        return KindRule::different;
      if (left.detail.empty() || right.detail.empty())
        return KindRule::undecided;
      return left.detail == right.detail ? KindRule::same : KindRule::different;
    case IndicatorKind::auction:
      // Tested before the tenors, so a linked and a plain 10y auction differ, even when one tenor
      // is absent.
      if (left.linked != right.linked)
        return KindRule::different;
      if (left.detail.empty() || right.detail.empty())
        return KindRule::undecided;
      return left.detail == right.detail ? KindRule::same : KindRule::different;
    // Never undecided: two empty banks count as equal, and the rate must match too, so "main" and
    // "deposit" of one bank stay apart.
    case IndicatorKind::rate_decision:
      return left.bank == right.bank && left.detail == right.detail ? KindRule::same
                                                                    : KindRule::different;
    case IndicatorKind::holiday:
      return KindRule::same;
    default:
      return KindRule::undecided;
  }
}

}  // namespace matcher::detail
