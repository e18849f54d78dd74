#pragma once

// Reading the scraping service's reply for a widget page: the page sits two JSON levels deep, as
// {"content": "{\"content\": \"<html>\"}"}.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brellin {

/// The reply body is not shaped as the service promises.
class ReplyShapeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The page held by a 200 reply's `body`, ill-formed UTF-8 in it read as U+FFFD. The outer object's
/// "content" (text "{}" when missing) is decoded again; that inner object's "content" is the page,
/// returned unchanged: the empty text when missing, nothing when it is JSON null. Throws
/// `ReplyShapeError` when either level is not a JSON object, the outer "content" is not a string,
/// or the page is neither a string nor null.
std::optional<std::string> read_widget_reply(std::string_view body);

}  // namespace brellin
