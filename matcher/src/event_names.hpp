#pragma once

// Event names cut into comparable words: lower case, the usual abbreviations and spellings of
// indicator names brought to one form, the country an adjective names set apart.

#include <string>
#include <string_view>
#include <vector>

namespace matcher::detail {

/// Words that make a different release when two names do not share them.
enum Qualifier : unsigned {
  qualifier_core = 1u << 0,
  period_mom = 1u << 1,
  period_yoy = 1u << 2,
  period_qoq = 1u << 3,
  stage_prelim = 1u << 4,
  stage_final = 1u << 5,
  sector_manufacturing = 1u << 6,
  sector_services = 1u << 7,
  sector_construction = 1u << 8,
  sector_composite = 1u << 9,
};

/// A name ready for comparison.
struct EventName {
  /// The words, sorted (repeats kept), qualifiers among them.
  std::vector<std::string> words;
  /// The `Qualifier` bits of the words.
  unsigned qualifiers = 0;
  /// The country a word of the name gives ("DE" for "German"); empty when none does.
  std::string country;
};

/// `name` cut into words and brought to one form: "German Prelim CPI m/m" and "Consumer Price
/// Index (MoM) Preliminary" with the flag of Germany give the same words.
EventName normalise_name(std::string_view name);

/// How alike two names are (0..1): the Dice coefficient of their words, 0 when their countries
/// (both given) differ, when one is "Core" and the other not, or when their periods, stages or
/// sectors (both given) differ.
double similarity(const EventName& left, const EventName& right);

}  // namespace matcher::detail
