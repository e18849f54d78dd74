/*
 * Finds the charset named in a Content-Type value and converts a reply body from it to UTF-8
 * through iconv. post_to_service chains the two steps: the lower-cased name from charset_of goes
 * straight into to_utf8, which compares names exactly. Neither step reports an error, as a missing
 * or unknown charset just leaves the body unchanged.
 */
#include "service/charset.hpp"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace fxcore {
namespace {

char to_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view trim_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

struct IconvCloser {
  void operator()(iconv_t* descriptor) const noexcept {
    iconv_close(*descriptor);
    delete descriptor;
  }
};

}  // namespace

std::string charset_of(std::string_view content_type) {
  std::size_t pos = content_type.find(';');
  while (pos != std::string_view::npos) {
    std::string_view rest = content_type.substr(pos + 1);
    const std::size_t next = rest.find(';');
    std::string_view parameter = trim_blanks(rest.substr(0, next));
    const std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos) {
      std::string name;
      for (char c : trim_blanks(parameter.substr(0, equals)))
        name.push_back(to_lower(c));
      if (name == "charset") {
        std::string_view value = trim_blanks(parameter.substr(equals + 1));
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
          value = value.substr(1, value.size() - 2);
        }
        std::string charset;
        for (char c : value)
          charset.push_back(to_lower(c));
        return charset;
      }
    }
    // next counts from pos + 1, so it is shifted back: in "a;b;c" pos 1 and next 1 give 3, the
    // second semicolon.
    pos = next == std::string_view::npos ? next : pos + 1 + next;
  }
  return {};
}

std::string to_utf8(std::string body, std::string_view charset) {
  if (charset.empty() || charset == "utf-8" || charset == "utf8")
    return body;
  // iconv_open needs a terminated string, which a string_view does not promise.
  const std::string from(charset);
  iconv_t raw = iconv_open("UTF-8", from.c_str());
  if (raw == reinterpret_cast<iconv_t>(-1))
    return body;  // unknown charset: keep the bytes
  std::unique_ptr<iconv_t, IconvCloser> descriptor(new iconv_t(raw));

  std::string result;
  result.reserve(body.size() + body.size() / 2);
  char* in = body.data();
  std::size_t in_left = body.size();
  char buffer[4096];
  while (in_left > 0) {
    char* out = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t converted = iconv(*descriptor, &in, &in_left, &out, &out_left);
    result.append(buffer, static_cast<std::size_t>(out - buffer));
    if (converted == static_cast<std::size_t>(-1)) {
      // The buffer is full, but iconv has already moved in and in_left past what it converted, so
      // the next round resumes there with the buffer emptied.
      if (errno == E2BIG)
        continue;
      // An invalid or truncated sequence: one replacement character, then go on.
      result.append("\xEF\xBF\xBD");
      // Skipping one byte guarantees progress; the call below then returns the descriptor to its
      // initial state before decoding resumes.
      ++in;
      --in_left;
      iconv(*descriptor, nullptr, nullptr, nullptr, nullptr);
    }
  }
  char* out = buffer;
  std::size_t out_left = sizeof buffer;
  iconv(*descriptor, nullptr, nullptr, &out, &out_left);  // flush any shift state
  result.append(buffer, static_cast<std::size_t>(out - buffer));
  return result;
}

}  // namespace fxcore
