#pragma once

/// @file
/// @brief `DemoService`: an in-process stand-in for the scraping service that answers every
/// calendar, news and widget address with generated pages, over real HTTP on 127.0.0.1.
///
/// @code
///   fxdemo::DemoService demo;
///   kelo::ForexFactory client("");  // no key needed
///   client.set_service_endpoint(demo.endpoint());
///   auto week = client.get_week();
/// @endcode

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fxdemo {

/// @brief How a `DemoService` generates its pages.
/// @brief Which shape the demo service sends its calendar pages in (`PageShape`).
enum class CalendarShapes {
  rendered,  ///< every page as it stands after the page's scripts ran
  as_sent,   ///< every page as a plain fetch receives it
  by_day,    ///< by the first day a page shows: odd days of the month as sent, even rendered
};

struct DemoServiceOptions {
  std::uint32_t seed = 1;  ///< Seed of every generated page.
  /// The day that "today", "this week" and the like count from; the local date (read at each
  /// request) when absent.
  std::optional<std::chrono::year_month_day> today;
  /// The wall-clock moment (in the pages' own zone) a live calendar is shown at: when set, the
  /// calendar and widget pages release actuals whose time has passed and now and then revise a
  /// forecast or move an event, as `calendar_events_at` does, and "today" is the clock's day.
  /// Called on the service's threads.
  std::function<std::chrono::local_seconds()> clock;
  std::size_t news_stories = 40;  ///< Stories on the news list.
  /// The shape of the calendar pages, so that readers meet the pages as sent beside the
  /// rendered ones.
  CalendarShapes calendar_shapes = CalendarShapes::rendered;
};

/// @brief The stand-in service: listens on 127.0.0.1 with an ephemeral port from construction
/// to destruction, and answers POST "/api/scraper/get/" whose JSON body names a page in "url".
///
/// Forex Factory pages come back as the HTML itself ("text/html; charset=utf-8"); FX Street
/// widget pages as the JSON reply of `widget_reply`. An address that `route_address` does not
/// know gets 404, a body without a "url" text 400. Safe to use from several threads.
class DemoService {
 public:
  /// @brief Starts listening. Throws std::runtime_error when no port can be had.
  explicit DemoService(DemoServiceOptions options = {});
  /// @brief Stops listening, cutting short any pending delay, and joins the server thread.
  ~DemoService();
  DemoService(const DemoService&) = delete;
  DemoService& operator=(const DemoService&) = delete;

  /// @brief "http://127.0.0.1:<port>/api/scraper/get/".
  std::string endpoint() const;
  /// @brief The port listened on.
  int port() const noexcept;

  /// @brief Answers every following request with `status` (403, say) and no page; nothing
  /// serves pages again.
  void answer_with_status(std::optional<int> status);
  /// @brief Waits `delay` before answering each following request.
  void set_delay(std::chrono::milliseconds delay);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fxdemo
