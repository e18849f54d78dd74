#pragma once

/// @file
/// @brief Which generated page the demo service answers a page address with.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

namespace fxdemo {

/// @brief The kind of page an address asks for.
enum class PageKind {
  calendar,   ///< A Forex Factory calendar page ("/calendar?day=", "?week=", "?month=").
  news_list,  ///< The Forex Factory news list ("/news").
  news_item,  ///< Any other Forex Factory page: a news item.
  widget,     ///< An FX Street calendar widget table ("/EventDateWidget/GetMini?view=...").
};

/// @brief The page an address asks for, with the days it shows.
struct PageRoute {
  PageKind kind = PageKind::news_item;
  std::chrono::year_month_day first{};  ///< First day shown (calendar and widget pages).
  std::chrono::year_month_day last{};   ///< Last day shown; before `first` for an empty range.
  bool volatility = false;              ///< The widget's day view adds the volatility column.

  friend bool operator==(const PageRoute&, const PageRoute&) = default;
};

/// @brief The longest period one widget range may ask for, in days.
inline constexpr long longest_widget_range = 731;

/// @brief The page `url` asks for, relative periods counted from `today`; nothing for an
/// address the demo does not serve.
///
/// Forex Factory addresses (host forexfactory.com or a subdomain of it):
/// - "/calendar?day=today|tomorrow|yesterday|mar5.2026": that day;
/// - "/calendar?week=this|next|mar5.2026": Sunday to Saturday of the week holding that day
///   ("/calendar" alone: this week);
/// - "/calendar?month=this|next|mar.2026": the whole month;
/// - "/news": the news list; any other path: a news item page.
///
/// FX Street widget addresses (path "/EventDateWidget/GetMini" on any host), by their "view":
/// "day" (today, with the volatility column), "week" (this week, Sunday to Saturday) and
/// "range" with "start" and "end" written as "%Y%m%d" (a start after the end gives an empty
/// table; more than `longest_widget_range` days are not served).
std::optional<PageRoute> route_address(std::string_view url, std::chrono::year_month_day today);

}  // namespace fxdemo
