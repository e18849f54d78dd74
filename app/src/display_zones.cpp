/*
 * Holds the page and display zones and finds the widget zone name that stands for the display
 * zone. The constructor falls back to UTC and the setters drop invalid or unchanged zones, so both
 * stay valid. `changed` is emitted after the new zone is stored, so listeners already read the new
 * value.
 */
#include "display_zones.hpp"

#include "fxproduct/zones.hpp"

namespace fxdesk {

const QByteArray DisplayZones::default_page_zone(
    fxproduct::default_page_zone.data(),
    static_cast<qsizetype>(fxproduct::default_page_zone.size()));

DisplayZones::DisplayZones(QObject* parent)
    : QObject(parent), page_(default_page_zone), display_(QTimeZone::systemTimeZone()) {
  if (!page_.isValid())
    page_ = QTimeZone::utc();
  if (!display_.isValid())
    display_ = QTimeZone::utc();
}

void DisplayZones::set_page_zone(const QTimeZone& zone) {
  if (!zone.isValid() || zone == page_)
    return;
  page_ = zone;
  emit changed();
}

void DisplayZones::set_display_zone(const QTimeZone& zone) {
  if (!zone.isValid() || zone == display_)
    return;
  display_ = zone;
  emit changed();
}

QString DisplayZones::widget_zone_name(const QStringList& widget_zones) const {
  const QString windows_name = QString::fromUtf8(QTimeZone::ianaIdToWindowsId(display_.id()));
  if (widget_zones.contains(windows_name))
    return windows_name;
  // Without an exact name, the first listed zone with the same offset at this moment wins, so the
  // answer can change when daylight saving starts or ends.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const int offset = display_.offsetFromUtc(now);
  for (const QString& name : widget_zones) {
    const QTimeZone zone(QTimeZone::windowsIdToDefaultIanaId(name.toUtf8()));
    if (zone.isValid() && zone.offsetFromUtc(now) == offset)
      return name;
  }
  return QStringLiteral("UTC");
}

}  // namespace fxdesk
