/*
 * Tracks whether a query runs and keeps the registered controls enabled only while none does.
 */
#include "query_runner.hpp"

namespace fxdesk {

QueryRunner::QueryRunner(QObject* parent) : QObject(parent) {}

void QueryRunner::add_control(QWidget* control) {
  controls_.emplace_back(control);
  control->setEnabled(!busy_);
}

bool QueryRunner::abandon() {
  if (!busy_)
    return false;
  // The pending callback holds the older number, so its late result no longer matches.
  ++queries_;
  set_busy(false);
  emit finished();
  return true;
}

void QueryRunner::set_busy(bool busy) {
  busy_ = busy;
  for (const auto& control : controls_) {
    if (control)
      control->setEnabled(!busy);
  }
}

}  // namespace fxdesk
