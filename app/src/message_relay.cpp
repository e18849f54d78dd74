/*
 * Hands each printed line to the current query's scope, if there is one, and then posts it to the
 * relay's thread as a signal.
 */
#include "message_relay.hpp"

#include <QMetaObject>

#include <mutex>
#include <string_view>

#include "area_messages.hpp"

namespace fxdesk {

struct MessageRelay::Target {
  std::mutex mutex;
  MessageRelay* relay = nullptr;
};

MessageRelay::MessageRelay(QObject* parent) : QObject(parent), target_(std::make_shared<Target>()) {
  target_->relay = this;
}

MessageRelay::~MessageRelay() {
  std::lock_guard lock(target_->mutex);
  target_->relay = nullptr;
}

fxcore::MessageListener MessageRelay::listener() const {
  return [target = target_](std::string_view line) {
    QString area;
    if (QueryMessageScope* scope = QueryMessageScope::current()) {
      scope->add(line);
      area = scope->area();
    }
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    // Held until the call is posted, so the destructor cannot finish in between. Qt drops a posted
    // call whose receiver is destroyed before it runs.
    std::lock_guard lock(target->mutex);
    if (target->relay == nullptr)
      return;
    QMetaObject::invokeMethod(
        target->relay, [relay = target->relay, area, text] { emit relay->message(area, text); },
        Qt::QueuedConnection);
  };
}

}  // namespace fxdesk
