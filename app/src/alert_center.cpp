/*
 * Connects the alert engine to the desktop. New calendar results, a changed rule and a timer all
 * lead to poll(), which shows what the engine reports as due in the tray or on the banner, emits a
 * signal for each alert and then saves the list of alerts given.
 */
#include "alert_center.hpp"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTimer>

#include "alert_banner.hpp"
#include "alert_settings.hpp"

namespace fxdesk {
namespace {

// How often the centre looks for due alerts; an upcoming alert comes at most this late.
constexpr int poll_interval_ms = 5'000;

QIcon tray_icon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x00, 0x72, 0xb2));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(2, 2, 28, 28);
  return QIcon(pixmap);
}

}  // namespace

// The rule is read through the parameter because engine_ is declared, and so initialised, before
// settings_.
AlertCenter::AlertCenter(AlertEngine::Clock clock, AlertEngine::ReleaseTime release_time,
                         QSettings& settings, AlertBanner& banner, QObject* parent)
    : QObject(parent),
      engine_(std::move(clock), std::move(release_time), load_alert_rule(settings)),
      settings_(settings),
      banner_(banner),
      timer_(new QTimer(this)) {
  const auto given = load_given_alerts(settings_);
  // Restored before the timer starts, so that the first poll already knows what earlier runs gave.
  engine_.restore_given(given);
  // Decided once, at construction: without a tray, tray_ stays null and poll() uses the banner.
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    tray_ = new QSystemTrayIcon(tray_icon(), this);
    tray_->setToolTip(QStringLiteral("FX Desk alerts"));
    tray_->show();
  }
  connect(timer_, &QTimer::timeout, this, &AlertCenter::poll);
  timer_->start(poll_interval_ms);
}

AlertCenter::~AlertCenter() = default;

void AlertCenter::watch(std::span<const fxcore::CalendarEvent> events) {
  engine_.watch(events);
  // Polling at once spares a due alert the wait for the next timer tick.
  poll();
}

void AlertCenter::poll() {
  const std::vector<Alert> due = engine_.poll();
  // Returning here keeps the idle polls from rewriting the settings every five seconds.
  if (due.empty())
    return;
  for (const Alert& alert : due) {
    const QString title = QString::fromStdString(alert.title);
    const QString text = QString::fromStdString(alert.text);
    if (tray_ != nullptr)
      tray_->showMessage(title, text, QSystemTrayIcon::Information, 15'000);
    else
      banner_.show_alert(title, text);
    emit alerted(title, text);
  }
  save_given_alerts(settings_, engine_.given());
  // One beep for the whole batch, however many alerts came due together.
  if (sound_)
    QApplication::beep();
}

void AlertCenter::set_time_text(AlertEngine::TimeText time_text) {
  engine_.set_time_text(std::move(time_text));
}

void AlertCenter::set_rule(const AlertRule& rule) {
  engine_.set_rule(rule);
  save_alert_rule(settings_, rule);
  // A wider rule can make watched events due right now.
  poll();
}

}  // namespace fxdesk
