/*
 * Answers scraping requests over a loopback server with generated pages. A POST carries a JSON
 * body whose "url" is matched to a route; the route's kind then picks the page generator, and the
 * result goes back as HTML or, for the widget, as JSON. Callers can make the service slow or have
 * it answer with a fixed status while it runs, through atomics that the handler reads on each
 * request.
 */
#include "fxdemo/demo_service.hpp"
#include "fxdemo/loopback_server.hpp"
#include "fxdemo/unencoded_reply.hpp"

#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "dates.hpp"
#include "fxdemo/pages.hpp"
#include "fxdemo/routes.hpp"

namespace fxdemo {
namespace {

constexpr const char* html_type = "text/html; charset=utf-8";
constexpr const char* json_type = "application/json";
constexpr const char* text_type = "text/plain; charset=utf-8";

void send(httplib::Response& response, std::string body, const char* content_type) {
  set_unencoded_body(response, std::move(body), content_type);
}

// With `by_day` the first day of the range decides for the whole page: a range starting on the 5th
// is sent as fetched, one starting on the 6th is rendered.
PageShape calendar_shape(CalendarShapes shapes, Date first) {
  switch (shapes) {
    case CalendarShapes::as_sent:
      return PageShape::as_sent;
    case CalendarShapes::by_day:
      return static_cast<unsigned>(first.day()) % 2 == 1 ? PageShape::as_sent : PageShape::rendered;
    case CalendarShapes::rendered:
      break;
  }
  return PageShape::rendered;
}

// The page a route names, as the scraping service would send it.
void fill_reply(httplib::Response& response, const PageRoute& route, std::string_view url,
                const DemoServiceOptions& options, Date today,
                std::optional<std::chrono::local_seconds> now) {
  switch (route.kind) {
    case PageKind::calendar: {
      const PageShape shape = calendar_shape(options.calendar_shapes, route.first);
      // With a clock the page is built for that exact moment; without one only the date in `today`
      // is known.
      send(response,
           now ? calendar_page_at(route.first, route.last, *now, options.seed, shape)
               : calendar_page(route.first, route.last, options.seed, today, shape),
           html_type);
      return;
    }
    case PageKind::news_list:
      send(response, news_page(options.news_stories, options.seed), html_type);
      return;
    case PageKind::news_item:
      send(response, news_item_page(url, options.seed), html_type);
      return;
    case PageKind::widget: {
      const auto rows = now ? widget_events_at(route.first, route.last, *now, options.seed)
                            : widget_events(route.first, route.last, options.seed, today);
      send(response,
           widget_reply(render_widget_page(route.first, route.last, rows, route.volatility)),
           json_type);
      return;
    }
  }
}

}  // namespace

struct DemoService::Impl {
  explicit Impl(DemoServiceOptions chosen)
      : options(std::move(chosen)),
        server([this](const httplib::Request& request, httplib::Response& response) {
          handle(request, response);
        }) {}

  const DemoServiceOptions options;
  // Atomic, like the delay, because `DemoService` sets it from the caller's side while the handler
  // may be reading it.
  std::atomic<int> fixed_status{0};  // 0: serve pages
  std::atomic<std::chrono::milliseconds::rep> delay_ms{0};
  LoopbackServer server;  // last: it stops before the rest goes

  void handle(const httplib::Request& request, httplib::Response& response) {
    if (request.method != "POST" || request.path != "/api/scraper/get/") {
      response.status = 404;
      return;
    }
    // The delay comes before the fixed status, so error answers are slowed as well; requests for
    // another method or path have already been turned away without waiting.
    server.wait_unless_stopping(std::chrono::milliseconds(delay_ms.load()));
    if (const int status = fixed_status.load(); status != 0) {
      response.status = status;
      response.set_content("demo service answering " + std::to_string(status), text_type);
      return;
    }
    // With exceptions switched off, malformed JSON gives a discarded value, which is not an object
    // and so ends in the 400 below.
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("url") || !body["url"].is_string()) {
      response.status = 400;
      response.set_content("the request names no page: a JSON body with a \"url\" text is needed",
                           text_type);
      return;
    }
    // A reference into `body`, which must therefore stay alive until `fill_reply` has returned.
    const auto& url = body["url"].get_ref<const std::string&>();
    std::optional<std::chrono::local_seconds> now;
    if (options.clock)
      now = options.clock();
    // The clock wins over `options.today`, and the machine's local date is the last resort.
    // Flooring to days drops the time, so 23:59 still belongs to the same date. `today` and `now`
    // come from one clock reading and cannot disagree around midnight.
    const Date today = now ? Date{std::chrono::floor<std::chrono::days>(*now)}
                           : options.today.value_or(detail::local_today());
    const auto route = route_address(url, today);
    if (!route) {
      response.status = 404;
      response.set_content("no demo page for this address", text_type);
      return;
    }
    fill_reply(response, *route, url, options, today, now);
  }
};

DemoService::DemoService(DemoServiceOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

DemoService::~DemoService() = default;

std::string DemoService::endpoint() const {
  return impl_->server.endpoint();
}

int DemoService::port() const noexcept {
  return impl_->server.port();
}

void DemoService::answer_with_status(std::optional<int> status) {
  // No value is stored as 0, which `handle` takes as serving pages again.
  impl_->fixed_status.store(status.value_or(0));
}

void DemoService::set_delay(std::chrono::milliseconds delay) {
  // Read at the start of each matching request, so a change does not alter a wait already under
  // way.
  impl_->delay_ms.store(delay.count());
}

}  // namespace fxdemo
