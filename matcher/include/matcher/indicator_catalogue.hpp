#pragma once

/// @file
/// @brief The catalogue of recurring indicators: for each indicator of a currency (and country,
/// for the euro's members), the titles both calendars give it, its kind, its period and its
/// seasonal adjustment.
///
/// The matcher looks an event's title up here before it compares words: two titles of one
/// indicator are the same release, two titles of different indicators never are. The built-in
/// catalogue is the file `matcher/data/indicators.txt` of the source tree, compiled in; its
/// format is described at its top. A title is found whatever its word order, letter case,
/// punctuation and usual abbreviations ("CPI m/m" and "Consumer Price Index (MoM)" are one
/// title), and without its stage ("Flash", "Prelim", "Final" releases are one indicator).
///
/// @code
///   const matcher::IndicatorCatalogue& catalogue = matcher::IndicatorCatalogue::builtin();
///   if (const matcher::Indicator* cpi = catalogue.find(fxcore::EventSource::fx_street, "USD",
///                                                      "US", "Consumer Price Index (MoM)"))
///     std::cout << cpi->id << ' ' << matcher::to_string(cpi->kind) << '\n';  // "cpi-mom
///     price_index"
/// @endcode

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fxcore/calendar_event.hpp"
#include "matcher/export.hpp"

namespace matcher {

namespace detail {
struct CatalogueLookup;
}

/// @brief What an indicator measures, as far as pairing releases cares. Speeches, auctions,
/// rate decisions and holidays have rules of their own (speaker, tenor, bank, day).
enum class IndicatorKind : std::uint8_t {
  other,
  rate_decision,  ///< a central bank's rate
  policy,         ///< statements, minutes, press conferences, reports
  price_index,
  pmi,  ///< purchasing managers' and other business surveys
  employment,
  activity,  ///< output, sales, orders, GDP
  sentiment,
  trade,
  housing,
  energy,
  money,
  speech,
  auction,
  holiday,
};

/// @brief "rate_decision", "price_index", ...: the kind's name in the catalogue file.
[[nodiscard]] FXMATCH_API std::string_view to_string(IndicatorKind kind) noexcept;
/// @brief The kind named `text` as `to_string` writes it; nothing for an unknown name.
[[nodiscard]] FXMATCH_API std::optional<IndicatorKind> indicator_kind_from_string(
    std::string_view text) noexcept;

/// @brief One title of an indicator.
struct IndicatorTitle {
  std::string text;
  /// @brief The site that uses this title; nothing when both may.
  std::optional<fxcore::EventSource> site;
  /// @brief The catalogue line it stands on (from 1).
  std::size_t line = 0;
};

/// @brief One recurring indicator of one currency.
struct Indicator {
  std::string currency;  ///< "USD"
  std::string country;   ///< "US"; the member's code for a euro country's own releases ("DE")
  std::string id;        ///< unique within currency and country ("cpi-mom")
  IndicatorKind kind = IndicatorKind::other;
  std::string period;      ///< "m/m", "q/q", "y/y", ...; empty for a level or none
  std::string adjustment;  ///< "s.a.", "n.s.a."; empty where the sites do not say
  std::vector<IndicatorTitle> titles;
  std::size_t line = 0;  ///< the line that names it
};

/// @brief The catalogue: indicators and an index of their titles.
class FXMATCH_API IndicatorCatalogue {
 public:
  IndicatorCatalogue() = default;

  /// @brief Reads a catalogue in the format of `matcher/data/indicators.txt`. Never throws for
  /// its content: malformed and contradicting lines are reported in `problems()` and left out.
  [[nodiscard]] static IndicatorCatalogue parse(std::string_view text);

  /// @brief The catalogue compiled into the library (read once, on first use; thread-safe).
  [[nodiscard]] static const IndicatorCatalogue& builtin();

  /// @brief The indicator whose title `title` is for an event of `currency` in `country` (a
  /// site's country code, "GB" or "UK"; empty: the currency's home country, unless the title
  /// names one) as `site` lists it; null when the catalogue does not know the title.
  [[nodiscard]] const Indicator* find(fxcore::EventSource site, std::string_view currency,
                                      std::string_view country, std::string_view title) const;

  /// @brief Every indicator, in file order.
  [[nodiscard]] const std::vector<Indicator>& indicators() const noexcept { return indicators_; }

  /// @brief One line per fault found while reading ("line 12: ..."): a malformed line, an id
  /// given twice, a title that two indicators claim, a title whose own period or adjustment
  /// contradicts its indicator's. Empty for a sound catalogue.
  [[nodiscard]] const std::vector<std::string>& problems() const noexcept { return problems_; }

  friend struct detail::CatalogueLookup;

 private:
  std::vector<Indicator> indicators_;
  std::vector<std::string> problems_;
  std::unordered_map<std::string, std::size_t> titles_;  // title key -> indicator
};

}  // namespace matcher
