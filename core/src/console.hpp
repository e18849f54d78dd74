#pragma once

// Every message of the libraries is one line on standard output. A client's operations run inside
// a `MessageScope` holding the client's listener, so that a window can show what would otherwise
// only reach a console, and two clients never hear each other's lines.

#include <string_view>

#include "fxcore/messages.hpp"

namespace fxcore {

/// Prints `line` and a line break to standard output, flushes, then tells the listener of the
/// innermost `MessageScope` on this thread, if any. Line breaks become blanks; other control
/// characters (tab aside) are written as visible escapes ("\x1B", "\u009B"), so that text a page
/// put into the line cannot act on a terminal.
void print_line(std::string_view line);

/// Sends the lines printed on this thread to `listener` while it lives. Scopes nest; the
/// innermost one hears. An empty listener hears nothing. The listener must outlive the scope.
class MessageScope {
 public:
  explicit MessageScope(const MessageListener& listener) noexcept;
  ~MessageScope();
  MessageScope(const MessageScope&) = delete;
  MessageScope& operator=(const MessageScope&) = delete;

 private:
  const MessageListener* outer_listener_;
};

}  // namespace fxcore
