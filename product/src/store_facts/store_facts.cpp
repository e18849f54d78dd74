/*
 * Describes a store as a record of facts, together with the labels to show them under. The names
 * and the record are two separate lists joined by their keys, so a fact added to one must be added
 * to the other under the same key.
 */
#include "fxproduct/store_facts.hpp"

#include <chrono>
#include <optional>

#include "fxproduct/period.hpp"
#include "fxproduct/zones.hpp"
#include "fxstore/store_address.hpp"

namespace fxproduct {
namespace {

// A missing day becomes an empty value, so the record keeps its key.
fxcore::Value day_or_absent(const std::optional<std::chrono::year_month_day>& day) {
  return day ? fxcore::Value(format_date(*day)) : fxcore::Value();
}

}  // namespace

const std::vector<StoreFactName>& store_fact_names() {
  static const std::vector<StoreFactName> names = {
      {"path", "Store"},         {"layout", "Layout"}, {"size_bytes", "Size (bytes)"},
      {"events", "Events"},      {"oldest", "Oldest"}, {"newest", "Newest"},
      {"last_save", "Last save"}};
  return names;
}

fxcore::Record store_facts(const fxstore::StoreInfo& info) {
  // The path goes through shown_address because it may be a database address, whose password must
  // not be displayed.
  return {{"path", fxcore::Value(fxstore::shown_address(info.path.native()))},
          {"layout", fxcore::Value(info.layout)},
          {"size_bytes", fxcore::Value(info.size_bytes)},
          {"events", fxcore::Value(info.events)},
          {"oldest", day_or_absent(info.oldest)},
          {"newest", day_or_absent(info.newest)},
          {"last_save",
           info.last_save ? fxcore::Value(iso_instant(*info.last_save)) : fxcore::Value()}};
}

}  // namespace fxproduct
