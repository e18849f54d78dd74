#pragma once

// Reply bodies arrive in the charset their Content-Type declares; the libraries work in UTF-8.

#include <string>
#include <string_view>

namespace fxcore {

/// The charset parameter of a Content-Type value, lower-cased and unquoted; "" when none.
std::string charset_of(std::string_view content_type);

/// `body` converted from `charset` to UTF-8. An empty, UTF-8 or unknown charset leaves the bytes
/// as they are (the HTML and JSON readers replace invalid UTF-8 themselves). Bytes that are
/// invalid in a known charset become U+FFFD.
std::string to_utf8(std::string body, std::string_view charset);

}  // namespace fxcore
