/*
 * Supplies the short phrases for alerts: a heading, the impact in words and a verdict on the
 * published figure.
 */
#include "alert_words.hpp"

namespace fxproduct {

std::string alert_heading(const fxcore::CalendarEvent& event) {
  return event.currency.empty() ? event.name : event.currency + ' ' + event.name;
}

std::string impact_words(fxcore::Impact impact) {
  switch (impact) {
    case fxcore::Impact::high:
      return "High impact";
    case fxcore::Impact::medium:
      return "Medium impact";
    case fxcore::Impact::low:
      return "Low impact";
    case fxcore::Impact::non_economic:
      return "Non-economic";
    case fxcore::Impact::unknown:
      break;
  }
  return "Release";
}

std::string verdict(const fxcore::CalendarEvent& event) {
  // A mark on the figure wins over the numbers, as only it says whether a higher value is good.
  // Without one, 3.2 against 3.0 in the same unit is merely "above forecast". A missing number or
  // differing units give an empty text.
  if (event.actual.mark == fxcore::Outcome::better)
    return "better than expected";
  if (event.actual.mark == fxcore::Outcome::worse)
    return "worse than expected";
  if (!event.actual.value || !event.forecast.value || event.actual.unit != event.forecast.unit)
    return {};
  if (*event.actual.value > *event.forecast.value)
    return "above forecast";
  if (*event.actual.value < *event.forecast.value)
    return "below forecast";
  return "as forecast";
}

}  // namespace fxproduct
