#include "alert_banner.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "theme.hpp"

namespace fxdesk {

AlertBanner::AlertBanner(QWidget* parent) : QFrame(parent), label_(new QLabel(this)) {
  setObjectName(QStringLiteral("alertBanner"));
  setFrameShape(QFrame::StyledPanel);
  label_->setObjectName(QStringLiteral("alertText"));
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("closeAlert"));
  close->setText(QStringLiteral("✕"));
  close->setToolTip(QStringLiteral("Close the alert"));
  close->setAutoRaise(true);
  connect(close, &QToolButton::clicked, this, &QWidget::hide);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(10, 6, 6, 6);
  layout->addWidget(label_, 1);
  layout->addWidget(close);
  hide();
}

void AlertBanner::show_alert(const QString& title, const QString& text) {
  label_->setText(text.isEmpty() ? title : QStringLiteral("%1 — %2").arg(title, text));
  show();
}

QString AlertBanner::shown_text() const {
  return label_->text();
}

void AlertBanner::set_theme(const Theme& theme) {
  setStyleSheet(QStringLiteral("#alertBanner { background: %1; border: 1px solid %2; }"
                               " #alertText { color: %3; font-weight: 600; }")
                    .arg(theme.accent.name(), theme.border.name(), theme.accent_text.name()));
}

}  // namespace fxdesk
