#include "console.hpp"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace fxcore {
namespace {

std::mutex listener_mutex;
std::shared_ptr<const MessageListener> current_listener;

}  // namespace

void print_line(std::string_view line) {
  // A message is one line, whatever a page put into the text it quotes.
  std::string buffer;
  buffer.reserve(line.size() + 1);
  for (const char c : line)
    buffer.push_back(c == '\n' || c == '\r' ? ' ' : c);
  buffer.push_back('\n');
  std::fwrite(buffer.data(), 1, buffer.size(), stdout);
  std::fflush(stdout);

  std::shared_ptr<const MessageListener> listener;
  {
    std::lock_guard lock(listener_mutex);
    listener = current_listener;
  }
  if (listener && *listener)
    (*listener)(std::string_view(buffer.data(), buffer.size() - 1));
}

void set_message_listener(MessageListener listener) {
  auto replacement =
      listener ? std::make_shared<const MessageListener>(std::move(listener)) : nullptr;
  std::lock_guard lock(listener_mutex);
  current_listener = std::move(replacement);
}

}  // namespace fxcore
