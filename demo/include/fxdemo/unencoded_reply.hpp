#pragma once

/// @file
/// @brief Sending a reply body exactly as it is from a cpp-httplib handler.

#include <httplib.h>

#include <memory>
#include <string>

namespace fxdemo {

/// @brief Sets `body` as the reply, sent byte for byte.
///
/// A body set with `set_content()` is compressed whenever the client accepts compression, and
/// the brotli level the HTTP library uses takes seconds for a month's calendar; a reply of known
/// length from a content provider goes out unencoded.
inline void set_unencoded_body(httplib::Response& response, std::string body,
                               const char* content_type) {
  if (body.empty()) {
    response.set_content("", content_type);
    return;
  }
  auto shared = std::make_shared<const std::string>(std::move(body));
  response.set_content_provider(
      shared->size(), content_type,
      [shared](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(shared->data() + offset, length);
      });
}

}  // namespace fxdemo
