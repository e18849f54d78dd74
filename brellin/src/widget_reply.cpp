#include "widget_reply.hpp"

#include <simdjson.h>

#include "html/utf8.hpp"

namespace brellin {
namespace {

[[noreturn]] void fail(std::string_view what, simdjson::error_code error) {
  std::string message(what);
  message.append(": ").append(simdjson::error_message(error));
  throw ReplyShapeError(message);
}

// The object `text` decodes to; `level` names it in errors.
simdjson::dom::object decode_object(simdjson::dom::parser& parser, std::string_view text,
                                    std::string_view level) {
  simdjson::dom::element root;
  if (const auto error = parser.parse(text.data(), text.size()).get(root)) {
    fail(std::string(level) + " is not JSON", error);
  }
  simdjson::dom::object object;
  if (root.get(object) != simdjson::SUCCESS) {
    throw ReplyShapeError(std::string(level) + " is not a JSON object");
  }
  return object;
}

// One parser per level: the inner text is a view into the outer parser's storage.
struct ReplyParsers {
  simdjson::dom::parser outer;
  simdjson::dom::parser inner;
};

std::optional<std::string> read_with(ReplyParsers& parsers, std::string_view body) {
  const simdjson::dom::object outer = decode_object(parsers.outer, body, "the service reply");

  std::string_view inner_text = "{}";
  simdjson::dom::element outer_content;
  if (outer["content"].get(outer_content) == simdjson::SUCCESS) {
    if (outer_content.get(inner_text) != simdjson::SUCCESS) {
      throw ReplyShapeError("the reply's \"content\" is not a string");
    }
  }

  const simdjson::dom::object inner =
      decode_object(parsers.inner, inner_text, "the reply's \"content\"");

  simdjson::dom::element page;
  if (inner["content"].get(page) != simdjson::SUCCESS)
    return std::string();
  if (page.is_null())
    return std::nullopt;
  std::string_view html;
  if (page.get(html) != simdjson::SUCCESS) {
    throw ReplyShapeError("the page member \"content\" is neither a string nor null");
  }
  return std::string(html);
}

}  // namespace

std::optional<std::string> read_widget_reply(std::string_view body) {
  // Ill-formed UTF-8 becomes U+FFFD, as in the Forex Factory pages, rather than failing the whole
  // reply; valid replies are read as they are.
  if (!simdjson::validate_utf8(body.data(), body.size())) {
    const std::string repaired = fxcore::html::sanitize_utf8(body);
    return read_widget_reply(repaired);
  }
  // Allocating parser buffers costs more than decoding a page, so ordinary replies reuse a pair
  // kept per thread; a reply of unusual size gets its own, so that its buffers do not stay.
  constexpr std::size_t reused_up_to = 2u << 20;
  thread_local ReplyParsers kept;
  if (body.size() <= reused_up_to)
    return read_with(kept, body);
  ReplyParsers fresh;
  return read_with(fresh, body);
}

}  // namespace brellin
