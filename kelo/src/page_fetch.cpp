/*
 * Fetches the text of a page in two ways that differ in where the settings come from. One takes
 * the caller's headers and the default endpoint; the other uses the client's own.
 */
#include "console.hpp"
#include "kelo/kelo.hpp"
#include "service/exchange.hpp"

namespace kelo {

std::string ForexFactory::get_html_content(std::string_view url_endpoint, const HeaderMap& headers,
                                           IntegerArgument timeout, TextArgument tag) {
  // Separate statements fix the order, `timeout` before `tag`, which C++ leaves open among call
  // arguments.
  const std::int64_t timeout_seconds = timeout.get("timeout");
  const std::string_view tag_text = tag.get("tag");
  return fxcore::fetch_page_text(fxcore::default_service_endpoint, headers, url_endpoint,
                                 timeout_seconds, tag_text);
}

std::string ForexFactory::get_page(std::string_view url_endpoint, IntegerArgument timeout,
                                   TextArgument tag) const {
  const std::int64_t timeout_seconds = timeout.get("timeout");
  const std::string_view tag_text = tag.get("tag");
  // A named local, so that it lasts until the fetch has returned.
  const fxcore::MessageScope messages(message_listener_);
  return fxcore::fetch_page_text(service_endpoint_, headers, url_endpoint, timeout_seconds,
                                 tag_text);
}

}  // namespace kelo
