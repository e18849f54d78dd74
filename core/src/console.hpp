#pragma once

// Every message of the libraries is one line on standard output. A listener, when set, sees each
// line too, so that a window can show what would otherwise only reach a console.

#include <string_view>

#include "fxcore/messages.hpp"

namespace fxcore {

/// Prints `line` and a line break to standard output, flushes, then tells the listener.
void print_line(std::string_view line);

/// Replaces the listener (an empty function removes it). Safe to call from any thread.
void set_message_listener(MessageListener listener);

}  // namespace fxcore
