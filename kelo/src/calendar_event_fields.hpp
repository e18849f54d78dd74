#pragma once

// How the cells of a calendar row become the fields of a rich event (figures: figure_text.hpp):
// the impact icon, the day with its year, the detail link.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "fxcore/calendar_event.hpp"
#include "html/document.hpp"

namespace kelo::detail {

/// The impact of a row from its impact cell: the icon class of any element in it
/// (`icon--ff-impact-red`, `-ora`, `-yel`, `-gra`), else its title ("High Impact Expected",
/// "Med ..." or "Medium ...", "Low ...", "Non-Economic"); `Impact::unknown` without either.
fxcore::Impact read_impact(const fxcore::html::Element& cell);

/// The better/worse mark of an element in `cell` with the class `better` or `worse`.
fxcore::Outcome read_outcome(const fxcore::html::Element& cell);

/// What a revised figure in `cell` was revised from: the title "Revised from 0.3%" of an element
/// with the class `revised` gives "0.3%"; empty when there is none.
std::string read_revised_from(const fxcore::html::Element& cell);

/// The day a date text names ("Mon Jan 6", "MonJan 6", "Jan 6"; a three-letter English month and
/// a day number), in the year that puts it nearest to `reference` (`fxcore::nearest_year`);
/// nothing when the text names no day, or the day does not exist in that year.
std::optional<std::chrono::year_month_day> read_day(std::string_view text,
                                                    std::chrono::year_month_day reference);

/// `href` made absolute against `page_address`: kept when it has a scheme, put after the page's
/// scheme and host when it starts with "/", after the page's address without its fragment when
/// it starts with "#", and after the page's folder otherwise. Empty for an empty `href`.
std::string absolute_address(std::string_view href, std::string_view page_address);

/// The site's detail address of `event` made from its id and day, as the site makes it
/// ("/calendar?day=apr8.2025#detail=141677"), absolute against `page_address`; empty without
/// an id or a day.
std::string detail_address(const fxcore::CalendarEvent& event, std::string_view page_address);

}  // namespace kelo::detail
