/*
 * Keeps alerts in a queue whose front is the one on screen. Adding and dismissing change only the
 * queue and then call update_shown(), which alone derives the label, the count and the strip's
 * visibility from it.
 */
#include "alert_banner.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "theme.hpp"

namespace fxdesk {

AlertBanner::AlertBanner(QWidget* parent)
    : QFrame(parent), label_(new QLabel(this)), count_(new QLabel(this)) {
  setObjectName(QStringLiteral("alertBanner"));
  setFrameShape(QFrame::StyledPanel);
  label_->setObjectName(QStringLiteral("alertText"));
  // Plain text keeps Qt from reading markup into an event's name.
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  label_->setMinimumWidth(0);
  count_->setObjectName(QStringLiteral("alertCount"));
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("closeAlert"));
  close->setText(QStringLiteral("✕"));
  close->setToolTip(QStringLiteral("Close the alert (the next one waiting follows)"));
  close->setAutoRaise(true);
  connect(close, &QToolButton::clicked, this, &AlertBanner::dismiss);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 6, 6, 6);
  layout->addWidget(label_, 1);
  layout->addWidget(count_);
  layout->addWidget(close);
  hide();
}

void AlertBanner::show_alert(const QString& title, const QString& text) {
  // Both values go into one arg() call, so a "%2" inside the title is not taken for a placeholder.
  queue_.push_back(text.isEmpty() ? title : QStringLiteral("%1 — %2").arg(title, text));
  update_shown();
}

QString AlertBanner::shown_text() const {
  return queue_.empty() ? QString() : queue_.front();
}

void AlertBanner::dismiss() {
  if (!queue_.empty())
    queue_.pop_front();
  update_shown();
}

void AlertBanner::update_shown() {
  if (queue_.empty()) {
    label_->clear();
    hide();
    return;
  }
  label_->setText(queue_.front());
  // With three alerts queued this reads "1 of 3", and after one is closed "1 of 2"; a single alert
  // shows no count.
  count_->setText(queue_.size() > 1 ? QStringLiteral("1 of %1").arg(queue_.size()) : QString());
  count_->setVisible(queue_.size() > 1);
  show();
}

void AlertBanner::set_theme(const Theme& theme) {
  // The selectors match the object names set in the constructor; renaming one there drops its
  // styling.
  setStyleSheet(QStringLiteral("#alertBanner { background: %1; border: 1px solid %2; }"
                               " #alertText, #alertCount { color: %3; font-weight: 600; }")
                    .arg(theme.accent.name(), theme.border.name(), theme.accent_text.name()));
}

}  // namespace fxdesk
