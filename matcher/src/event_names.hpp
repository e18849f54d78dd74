#pragma once

// Event names cut into comparable words: lower case, the usual abbreviations and spellings of
// indicator names brought to one form, the country an adjective names and the qualifiers that
// make a different release (core, period, stage, sector, seasonal adjustment, the currency a
// figure is written in) set apart.

#include <cstddef>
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
  adjustment_sa = 1u << 10,
  adjustment_nsa = 1u << 11,
};

inline constexpr unsigned period_qualifiers = period_mom | period_yoy | period_qoq;
inline constexpr unsigned stage_qualifiers = stage_prelim | stage_final;
inline constexpr unsigned adjustment_qualifiers = adjustment_sa | adjustment_nsa;
inline constexpr unsigned sector_qualifiers =
    sector_manufacturing | sector_services | sector_construction | sector_composite;

/// A name ready for comparison.
struct EventName {
  /// The words, sorted (repeats kept), qualifiers among them except the seasonal adjustment and
  /// the currency of the figure.
  std::vector<std::string> words;
  /// The `Qualifier` bits of the name.
  unsigned qualifiers = 0;
  /// The currency the name says its figure is written in ("usd" for "Trade Balance USD").
  std::string headline_currency;
  /// The country a word of the name gives ("DE" for "German"); empty when none does.
  std::string country;
};

/// `name` cut into words and brought to one form: "German Prelim CPI m/m" and "Consumer Price
/// Index (MoM) Preliminary" with the flag of Germany give the same words. `currency` decides
/// what "core" means where countries differ (Japan's core CPI leaves out fresh food only).
EventName normalise_name(std::string_view name, std::string_view currency = {});

/// The text a catalogue is searched by: the words without the stage (a flash and a final
/// release are one indicator), then the seasonal adjustment when `with_adjustment`, then the
/// figure's currency.
std::string lookup_key(const EventName& name, bool with_adjustment);

/// Whether two names may be of one release: their countries (both given) are the same, both or
/// neither are "Core", and their periods, stages, sectors, adjustments and figure currencies
/// (both given) are the same.
bool compatible(const EventName& left, const EventName& right) noexcept;

/// `compatible` but for the countries, which the caller compares in its own way.
bool compatible_qualifiers(const EventName& left, const EventName& right) noexcept;

/// The Dice coefficient of two sorted lists of words (repeats counted): twice the words they
/// share over the words of both; 0 when both are empty.
template <typename Word>
double dice(const std::vector<Word>& left, const std::vector<Word>& right) {
  const std::size_t total = left.size() + right.size();
  if (total == 0)
    return 0;
  std::size_t common = 0;
  for (std::size_t i = 0, j = 0; i < left.size() && j < right.size();) {
    if (left[i] == right[j]) {
      ++common;
      ++i;
      ++j;
    } else if (left[i] < right[j]) {
      ++i;
    } else {
      ++j;
    }
  }
  return 2.0 * static_cast<double>(common) / static_cast<double>(total);
}

/// How alike two names are (0..1): their `dice` coefficient when they are `compatible`, else 0.
double similarity(const EventName& left, const EventName& right);

/// The country the calendars mean by a currency's events when they name none ("US" for "USD",
/// "EU" for "EUR"); empty for a currency they do not know.
std::string_view home_country(std::string_view currency) noexcept;

/// A site's country code in the form the names give ("GB" -> "UK", "EMU" -> "EU").
std::string country_of_flag(std::string_view code);

}  // namespace matcher::detail
