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
  std::string buffer;
  buffer.reserve(line.size() + 1);
  buffer.append(line).push_back('\n');
  std::fwrite(buffer.data(), 1, buffer.size(), stdout);
  std::fflush(stdout);

  std::shared_ptr<const MessageListener> listener;
  {
    std::lock_guard lock(listener_mutex);
    listener = current_listener;
  }
  if (listener && *listener)
    (*listener)(line);
}

void set_message_listener(MessageListener listener) {
  auto replacement =
      listener ? std::make_shared<const MessageListener>(std::move(listener)) : nullptr;
  std::lock_guard lock(listener_mutex);
  current_listener = std::move(replacement);
}

}  // namespace fxcore
