/*
 * Keeps the changes in one growing list, with an index from event key to positions in it. add()
 * updates both and then signals once, so a receiver can already look up the new changes.
 */
#include "change_log.hpp"

namespace fxdesk {

QString describe_change(const fxstore::Change& change) {
  const std::string_view words = fxstore::to_string(change.kind);
  QString line = QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size()));
  if (!line.isEmpty())
    line[0] = line[0].toUpper();
  if (change.kind == fxstore::ChangeKind::event_added ||
      change.kind == fxstore::ChangeKind::event_gone)
    return line;
  // An empty side is a figure the page did not give.
  const auto side = [](const std::string& text) {
    return text.empty() ? QStringLiteral("(none)") : QString::fromStdString(text);
  };
  // The three texts are filled in together, so a "%3" inside an old value is not taken for a
  // placeholder.
  return QStringLiteral("%1: %2 → %3").arg(line, side(change.old_text), side(change.new_text));
}

ChangeLog::ChangeLog(QDateTime opened_at, QObject* parent)
    : QObject(parent), opened_at_(std::move(opened_at)) {}

void ChangeLog::add(const fxstore::Changes& changes) {
  if (changes.empty())
    return;
  for (const fxstore::Change& change : changes) {
    // The size before the append is the position the change is about to take. Positions stay right
    // when the list grows and moves its elements, which pointers would not.
    by_event_[change.event_key].push_back(changes_.size());
    changes_.push_back(change);
  }
  emit changed();
}

// The pointers lead into the log's own list and may dangle after the next add(), so use them at
// once and do not store them.
std::vector<const fxstore::Change*> ChangeLog::changes_of(std::string_view event_key) const {
  std::vector<const fxstore::Change*> found;
  const auto at = by_event_.find(std::string(event_key));
  if (at == by_event_.end())
    return found;
  found.reserve(at->second.size());
  for (const std::size_t position : at->second)
    found.push_back(&changes_[position]);
  return found;
}

QString ChangeLog::summary() const {
  const QString since = opened_at_.toString(QStringLiteral("HH:mm"));
  if (changes_.size() == 1)
    return QStringLiteral("1 change since %1").arg(since);
  return QStringLiteral("%1 changes since %2").arg(changes_.size()).arg(since);
}

}  // namespace fxdesk
