#include "fxproduct/surprise.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "figure_decimals.hpp"
#include "fxproduct/history.hpp"

namespace fxproduct {
namespace {

// How many of the unit a counting unit is; 0 for a unit that is no count.
double count_scale(std::string_view unit) {
  if (unit == "K")
    return 1e3;
  if (unit == "M")
    return 1e6;
  if (unit == "B")
    return 1e9;
  if (unit == "T")
    return 1e12;
  return 0;
}

// Which figures compare: the counts with each other, any other unit with itself only.
std::string family_of(const std::string& unit) {
  return count_scale(unit) > 0 ? std::string("count") : "unit:" + unit;
}

// The figure's number in the family's base unit (a count in ones).
double base_value(double value, const std::string& unit) {
  const double scale = count_scale(unit);
  return scale > 0 ? value * scale : value;
}

double rounded(double value, int decimals) {
  const double scale = std::pow(10.0, std::clamp(decimals, 0, 9));
  const double result = std::round(value * scale) / scale;
  return result == 0.0 ? 0.0 : result;  // no "-0"
}

// The running mean and spread of one family's deviations (Welford's method: one pass, no
// cancellation from summing squares).
struct Spread {
  std::size_t count = 0;
  double mean = 0;
  double squares = 0;

  void add(double value) {
    ++count;
    const double step = value - mean;
    mean += step / static_cast<double>(count);
    squares += step * (value - mean);
  }
  [[nodiscard]] std::optional<double> standard_deviation() const {
    if (count < 2)
      return std::nullopt;
    const double deviation = std::sqrt(squares / static_cast<double>(count - 1));
    // Equal deviations leave only rounding noise: there is no spread to measure against.
    if (!(deviation > 1e-12 * std::max(1.0, std::abs(mean))))
      return std::nullopt;
    return deviation;
  }
};

}  // namespace

std::optional<Deviation> deviation(const fxcore::Figure& actual, const fxcore::Figure& forecast) {
  if (!actual.value || !forecast.value)
    return std::nullopt;
  if (actual.unit == forecast.unit) {
    const auto difference = surprise(actual, forecast);  // the figures' own precision
    return difference ? std::optional<Deviation>({*difference, actual.unit}) : std::nullopt;
  }
  const double actual_scale = count_scale(actual.unit);
  const double forecast_scale = count_scale(forecast.unit);
  if (actual_scale == 0 || forecast_scale == 0)
    return std::nullopt;
  // The forecast in the actual's unit carries as many more decimals as the units are apart.
  const int shift = static_cast<int>(std::lround(std::log10(actual_scale / forecast_scale)));
  const int decimals = std::max(decimals_of(actual), decimals_of(forecast) + shift);
  const double forecast_in_unit = *forecast.value * forecast_scale / actual_scale;
  return Deviation{rounded(*actual.value - forecast_in_unit, decimals), actual.unit};
}

std::optional<double> surprise_percent(const fxcore::Figure& actual,
                                       const fxcore::Figure& forecast) {
  const auto difference = deviation(actual, forecast);
  if (!difference || *forecast.value == 0.0)
    return std::nullopt;
  const double forecast_size = std::abs(base_value(*forecast.value, forecast.unit));
  return rounded(100.0 * base_value(difference->value, difference->unit) / forecast_size, 2);
}

std::vector<Surprise> surprises_of(std::span<const fxcore::CalendarEvent> releases) {
  std::vector<Surprise> surprises;
  surprises.reserve(releases.size());
  std::map<std::string, Spread> spreads;  // by unit family
  for (const fxcore::CalendarEvent& release : releases) {
    Surprise& surprise = surprises.emplace_back();
    surprise.deviation = deviation(release.actual, release.forecast);
    if (!surprise.deviation)
      continue;
    surprise.percent = surprise_percent(release.actual, release.forecast);
    const double value = base_value(surprise.deviation->value, surprise.deviation->unit);
    Spread& past = spreads[family_of(surprise.deviation->unit)];
    if (past.count >= fewest_past_deviations) {
      if (const auto spread = past.standard_deviation())
        surprise.standardised = rounded(value / *spread, 2);
    }
    past.add(value);
  }
  return surprises;
}

}  // namespace fxproduct
