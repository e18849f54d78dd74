#pragma once

// The catalogue's index as the matcher uses it: by a name it has already cut into words.

#include <cstddef>
#include <optional>
#include <string_view>

#include "event_names.hpp"
#include "matcher/indicator_catalogue.hpp"

namespace matcher::detail {

struct CatalogueLookup {
  /// The indicator (index into `catalogue.indicators()`) of `name` for an event of `currency`
  /// in `country` as `site` lists it: the site's own titles first, then those of both sites;
  /// a name with a seasonal adjustment is also found under its title without one when the
  /// indicator's adjustment is that one or unknown.
  static std::optional<std::size_t> find(const IndicatorCatalogue& catalogue,
                                         fxcore::EventSource site, std::string_view currency,
                                         std::string_view country, const EventName& name);
};

/// The text the catalogue embeds (the file matcher/data/indicators.txt).
std::string_view builtin_catalogue_text() noexcept;

}  // namespace matcher::detail
