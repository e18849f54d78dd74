#pragma once

// The address of a news story, from the "href" of its link element.

#include <string>
#include <string_view>

namespace kelo::news {

/// `href` resolved against `base` (an "https" address of scheme and host, no trailing "/"):
/// - a full address (it has a scheme, e.g. "https:" or "mailto:") stays as it is;
/// - a scheme-relative address ("//host/path") takes the "https:" scheme;
/// - a path beginning with "/" and the empty href are appended to `base` unchanged;
/// - anything else (a relative path, "?query", "#fragment") is joined to `base` with a "/".
std::string resolve_story_link(std::string_view base, std::string_view href);

}  // namespace kelo::news
