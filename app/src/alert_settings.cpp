/*
 * Translates the alert rule and the list of given alerts to and from QSettings. Loading starts
 * from a default rule and replaces what it finds, so missing keys do no harm. Loading and saving
 * must use the same key names and the same group.
 */
#include "alert_settings.hpp"

#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace fxdesk {
namespace {

const QString group = QStringLiteral("alerts");

QStringList as_list(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string& text : texts)
    list << QString::fromStdString(text);
  return list;
}

std::vector<std::string> as_texts(const QStringList& list) {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(list.size()));
  for (const QString& text : list)
    texts.push_back(text.toStdString());
  return texts;
}

}  // namespace

AlertRule load_alert_rule(QSettings& settings) {
  AlertRule rule;
  settings.beginGroup(group);
  rule.enabled = settings.value(QStringLiteral("enabled"), rule.enabled).toBool();
  // Limits a hand-edited value to one day: -5 becomes 0 and 5000 becomes 1440. Text that is no
  // number reads as 0.
  rule.minutes_before = std::clamp(
      settings.value(QStringLiteral("minutesBefore"), rule.minutes_before).toInt(), 0, 24 * 60);
  const std::string impact =
      settings.value(QStringLiteral("lowestImpact")).toString().toStdString();
  // A missing or unrecognised level comes back as unknown and leaves the default in place.
  if (const auto level = fxcore::impact_from_string(impact); level != fxcore::Impact::unknown)
    rule.lowest_impact = level;
  // A missing key gives an empty list, which the rule takes as all currencies.
  rule.currencies = as_texts(settings.value(QStringLiteral("currencies")).toStringList());
  rule.on_release = settings.value(QStringLiteral("onRelease"), rule.on_release).toBool();
  rule.on_revision = settings.value(QStringLiteral("onRevision"), rule.on_revision).toBool();
  // Each beginGroup() needs its endGroup(), or later keys on the same settings object would land
  // under "alerts".
  settings.endGroup();
  return rule;
}

void save_alert_rule(QSettings& settings, const AlertRule& rule) {
  settings.beginGroup(group);
  settings.setValue(QStringLiteral("enabled"), rule.enabled);
  settings.setValue(QStringLiteral("minutesBefore"), rule.minutes_before);
  const std::string_view impact = fxcore::to_string(rule.lowest_impact);
  // The length is passed along because a string_view need not end in a null character.
  settings.setValue(QStringLiteral("lowestImpact"),
                    QString::fromUtf8(impact.data(), static_cast<qsizetype>(impact.size())));
  settings.setValue(QStringLiteral("currencies"), as_list(rule.currencies));
  settings.setValue(QStringLiteral("onRelease"), rule.on_release);
  settings.setValue(QStringLiteral("onRevision"), rule.on_revision);
  settings.endGroup();
}

std::vector<std::string> load_given_alerts(QSettings& settings) {
  return as_texts(settings.value(group + QStringLiteral("/given")).toStringList());
}

void save_given_alerts(QSettings& settings, const std::vector<std::string>& given) {
  // Replaces the whole list and keeps its order, which the engine relies on to forget the oldest
  // first.
  settings.setValue(group + QStringLiteral("/given"), as_list(given));
}

}  // namespace fxdesk
