/*
 * Turns a message into one printable line, writes it to standard output, then hands the same
 * cleaned text to the listener current on this thread. Scopes form a chain through a thread-local
 * pointer: a scope saves the pointer it found and restores it when destroyed, so scopes must end
 * in reverse order of creation, on the thread that made them.
 */
#include "console.hpp"

#include <cstdio>
#include <string>

namespace fxcore {
namespace {

thread_local const MessageListener* innermost_listener = nullptr;

void append_escape(std::string& out, std::string_view prefix, unsigned code, int digits) {
  static constexpr char hex[] = "0123456789ABCDEF";
  out.append(prefix);
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out.push_back(hex[(code >> shift) & 0xFU]);
}

// The line as it may reach a terminal: one line, no control character but tab.
std::string printable_line(std::string_view line) {
  std::string out;
  out.reserve(line.size() + 1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte == '\n' || byte == '\r') {
      out.push_back(' ');
    } else if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      append_escape(out, "\\x", byte, 2);
    } else if (byte == 0xC2 && i + 1 < line.size() &&
               static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(line[i + 1]) <= 0x9F) {
      append_escape(out, "\\u00", static_cast<unsigned char>(line[++i]), 2);  // C1, U+0080..9F
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
  out.push_back('\n');
  return out;
}

}  // namespace

void print_line(std::string_view line) {
  const std::string buffer = printable_line(line);
  std::fwrite(buffer.data(), 1, buffer.size(), stdout);
  std::fflush(stdout);
  // The listener's view omits the line break and points into `buffer`, so it is valid only during
  // the call.
  if (innermost_listener != nullptr && *innermost_listener)
    (*innermost_listener)(std::string_view(buffer.data(), buffer.size() - 1));
}

MessageScope::MessageScope(const MessageListener& listener) noexcept
    : outer_listener_(innermost_listener) {
  innermost_listener = &listener;
}

MessageScope::~MessageScope() {
  innermost_listener = outer_listener_;
}

}  // namespace fxcore
