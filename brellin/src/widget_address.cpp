/*
 * Builds the address of each widget view by joining fixed pieces with the caller's values. The
 * order of the pieces matters: each path ends in an open "name=" that the next value completes,
 * and each column list starts with "&" to close the value before it.
 */
#include "widget_address.hpp"

#include "brellin/brellin.hpp"

namespace brellin {
namespace {

constexpr std::string_view day_view_path =
    "/EventDateWidget/GetMini?culture=en-US&view=day&timezone=";
constexpr std::string_view week_view_path =
    "/EventDateWidget/GetMini?culture=en-US&view=week&timezone=";
constexpr std::string_view range_view_path =
    "/EventDateWidget/GetMini?culture=en-US&view=range&start=";

// The commas between column names are already written as %2C, since nothing encodes the pieces
// later. This list serves the day view alone.
constexpr std::string_view columns_with_volatility =
    "&columns=date%2Ctime%2Ccountry%2Ccountrycurrency%2Cevent%2Cconsensus%2Cprevious%2Cvolatility"
    "%2Cactual&showcountryname=false&showcurrencyname=true&isfree=true";
constexpr std::string_view columns_without_volatility =
    "&columns=date%2Ctime%2Ccountry%2Ccountrycurrency%2Cevent%2Cconsensus%2Cprevious%2Cactual"
    "&showcountryname=false&showcurrencyname=true&isfree=true";

// The first pass adds up the lengths so that the second can append without the string growing
// again.
std::string concatenate(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (std::string_view piece : pieces)
    size += piece.size();
  std::string result;
  result.reserve(size);
  for (std::string_view piece : pieces)
    result.append(piece);
  return result;
}

}  // namespace

std::string day_view_address(std::string_view timezone) {
  return concatenate({widget_base_address, day_view_path, timezone, columns_with_volatility});
}

std::string week_view_address(std::string_view timezone) {
  return concatenate({widget_base_address, week_view_path, timezone, columns_without_volatility});
}

// For 20250301 to 20250331 the query reads "start=20250301&end=20250331&timezone=" and then the
// zone. Values go in as given, so a raw "&" in one would start a new parameter.
std::string range_view_address(std::string_view start_date, std::string_view end_date,
                               std::string_view timezone) {
  return concatenate({widget_base_address, range_view_path, start_date, "&end=", end_date,
                      "&timezone=", timezone, columns_without_volatility});
}

}  // namespace brellin
