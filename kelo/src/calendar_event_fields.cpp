/*
 * Turns the cells of a calendar row into plain values and builds the links that go with them. The
 * cell readers share one walk over a cell and its spans, which stops at the first element that
 * settles the answer; finding nothing gives an unknown, none or empty value, not an error. Day
 * texts carry no year, so the caller's reference day decides it. Links are resolved by text alone
 * against the page's address, and the address made from an event's id and day takes the same
 * route.
 */
#include "calendar_event_fields.hpp"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "ascii.hpp"
#include "fxcore/nearest_year.hpp"
#include "whitespace.hpp"

namespace kelo::detail {
namespace {

using fxcore::html::Element;

using fxcore::ascii::is_digit;

// Whether the element's class attribute holds `fragment` anywhere: a cheap test before the exact
// one, since most elements of a row carry none of the classes sought.
bool class_mentions(const Element& element, std::string_view fragment) noexcept {
  const auto classes = element.attribute("class");
  // A missing class attribute counts as no mention. A hit may be only part of a longer class name,
  // so callers confirm it with has_class.
  return classes && classes->find(fragment) != std::string_view::npos;
}

// The cell itself and the spans in it: where the pages put icons, marks and titles.
template <typename Visit>
void for_cell_and_spans(const Element& cell, Visit visit) {
  // The visitor returns true to stop the walk. The cell goes first, so a mark on the cell itself
  // wins over one in a span.
  if (visit(cell))
    return;
  for (const Element& span : cell.find_all("span"))
    if (visit(span))
      return;
}

}  // namespace

fxcore::Impact read_impact(const Element& cell) {
  using fxcore::Impact;
  struct Mark {
    std::string_view icon_class;
    std::string_view title_word;
    Impact impact;
  };
  static constexpr std::array<Mark, 4> marks = {
      Mark{"icon--ff-impact-red", "high", Impact::high},
      Mark{"icon--ff-impact-ora", "med", Impact::medium},
      Mark{"icon--ff-impact-yel", "low", Impact::low},
      Mark{"icon--ff-impact-gra", "non-economic", Impact::non_economic},
  };
  Impact found = Impact::unknown;
  for_cell_and_spans(cell, [&](const Element& element) {
    // Each icon class in the table contains "impact", so this skips no element that could match.
    if (!class_mentions(element, "impact"))
      return false;
    for (const Mark& mark : marks) {
      if (element.has_class(mark.icon_class)) {
        found = mark.impact;
        return true;
      }
    }
    return false;
  });
  // Titles count only when no element had a known icon, so an icon in a later span still outranks
  // a title on the cell.
  if (found != Impact::unknown)
    return found;
  for_cell_and_spans(cell, [&](const Element& element) {
    const auto title = element.attribute("title");
    if (!title)
      return false;
    std::string lower;
    for (const char c : fxcore::trim(*title))
      lower.push_back(fxcore::ascii::to_lower(c));
    // The words are lower-case beginnings matched against the trimmed, lowered title: "Medium
    // Impact" becomes "medium impact" and matches "med".
    for (const Mark& mark : marks) {
      if (lower.starts_with(mark.title_word)) {
        found = mark.impact;
        return true;
      }
    }
    return false;
  });
  return found;
}

fxcore::Outcome read_outcome(const Element& cell) {
  fxcore::Outcome found = fxcore::Outcome::none;
  for_cell_and_spans(cell, [&](const Element& element) {
    if (!class_mentions(element, "better") && !class_mentions(element, "worse"))
      return false;
    // An element with both classes reads as better, because that one is tested first.
    if (element.has_class("better"))
      found = fxcore::Outcome::better;
    else if (element.has_class("worse"))
      found = fxcore::Outcome::worse;
    // A partial hit in a longer class name leaves the result at none, so the search goes on to the
    // next span.
    return found != fxcore::Outcome::none;
  });
  return found;
}

std::string read_revised_from(const Element& cell) {
  static constexpr std::string_view prefix = "revised from";
  std::string from;
  for_cell_and_spans(cell, [&](const Element& element) {
    if (!class_mentions(element, "revised") || !element.has_class("revised"))
      return false;
    const std::string_view title = fxcore::trim(element.attribute("title").value_or(""));
    // This length check keeps title[i] below within bounds.
    if (title.size() < prefix.size())
      return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (fxcore::ascii::to_lower(title[i]) != prefix[i])
        return false;
    // For "Revised from 0.3%" the 12-character prefix goes, leaving " 0.3%", which is trimmed to
    // "0.3%".
    from = std::string(fxcore::trim(title.substr(prefix.size())));
    return true;
  });
  return from;
}

std::optional<std::chrono::year_month_day> read_day(std::string_view text,
                                                    std::chrono::year_month_day reference) {
  static constexpr std::array<std::string_view, 12> months = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  // Each position is tried, since a weekday may be joined to the month: in "MonJan 6" the match
  // comes at position 3. The bound keeps three characters readable.
  for (std::size_t pos = 0; pos + 3 <= text.size(); ++pos) {
    for (std::size_t index = 0; index < months.size(); ++index) {
      const std::string_view name = months[index];
      if (fxcore::ascii::to_lower(text[pos]) != name[0] ||
          fxcore::ascii::to_lower(text[pos + 1]) != name[1] ||
          fxcore::ascii::to_lower(text[pos + 2]) != name[2])
        continue;
      std::size_t at = pos + 3;
      // The helper gives the length of the space at this position, or 0 when there is none, so a
      // space may take several bytes.
      while (at < text.size()) {
        const std::size_t space = fxcore::detail::space_length_at(text, at);
        if (space == 0)
          break;
        at += space;
      }
      unsigned day = 0;
      std::size_t digits = 0;
      // Up to three digits are read so that a longer number is noticed and refused: "Jan 2025"
      // stops at 202 with three digits, and the search moves on rather than taking day 20.
      for (; at < text.size() && is_digit(text[at]) && digits < 3; ++at, ++digits)
        day = day * 10 + static_cast<unsigned>(text[at] - '0');
      if (digits == 0 || digits > 2)
        continue;
      return fxcore::nearest_year(std::chrono::month{static_cast<unsigned>(index + 1)},
                                  std::chrono::day{day}, reference);
    }
  }
  return std::nullopt;
}

std::string absolute_address(std::string_view href, std::string_view page_address) {
  href = fxcore::trim(href);
  if (href.empty())
    return {};
  const std::size_t scheme_end = href.find("://");
  if (scheme_end != std::string_view::npos &&
      href.substr(0, scheme_end).find_first_of("/?#") == std::string_view::npos)
    return std::string(href);

  const std::size_t page_scheme = page_address.find("://");
  const std::size_t host_start = page_scheme == std::string_view::npos ? 0 : page_scheme + 3;
  // With no path, query or fragment the search gives npos, and the minimum turns that into the
  // address's length.
  const std::size_t path_start =
      std::min(page_address.find_first_of("/?#", host_start), page_address.size());
  // Must come before the single-slash test, which would also match. Only the page's scheme and its
  // colon are put in front, as the link brings its own host.
  if (href.starts_with("//"))
    return std::string(page_address.substr(0, host_start == 0 ? 0 : page_scheme + 1)) +
           std::string(href);
  if (href.front() == '/')
    return std::string(page_address.substr(0, path_start)) + std::string(href);
  const std::string_view without_fragment = page_address.substr(0, page_address.find('#'));
  // A fragment link keeps the page's query, while a query link replaces it.
  if (href.front() == '#' || href.front() == '?') {
    const std::string_view base = href.front() == '#'
                                      ? without_fragment
                                      : without_fragment.substr(0, without_fragment.find('?'));
    return std::string(base) + std::string(href);
  }
  const std::string_view path = without_fragment.substr(0, without_fragment.find('?'));
  const std::size_t last_slash = path.rfind('/');
  // On a page without a path the last slash found is the one in "://", which lies before
  // path_start; the folder is then the host plus "/".
  const std::string folder = last_slash == std::string_view::npos || last_slash < path_start
                                 ? std::string(path.substr(0, path_start)) + "/"
                                 : std::string(path.substr(0, last_slash + 1));
  return folder + std::string(href);
}

std::string detail_address(const fxcore::CalendarEvent& event, std::string_view page_address) {
  // The ok() test also guards the table lookup below, since it ensures a month from 1 to 12.
  if (event.id.empty() || !event.date || !event.date->ok())
    return {};
  static constexpr std::array<std::string_view, 12> months = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  std::string href = "/calendar?day=";
  href += months[static_cast<unsigned>(event.date->month()) - 1];
  href += std::to_string(static_cast<unsigned>(event.date->day()));
  href += '.';
  href += std::to_string(static_cast<int>(event.date->year()));
  href += "#detail=";
  href += event.id;
  return absolute_address(href, page_address);
}

}  // namespace kelo::detail
