#include "query_runner.hpp"

namespace fxdesk {

QueryRunner::QueryRunner(QObject* parent) : QObject(parent) {}

void QueryRunner::add_control(QWidget* control) {
  controls_.emplace_back(control);
  control->setEnabled(!busy_);
}

void QueryRunner::set_busy(bool busy) {
  busy_ = busy;
  for (const auto& control : controls_) {
    if (control)
      control->setEnabled(!busy);
  }
}

}  // namespace fxdesk
