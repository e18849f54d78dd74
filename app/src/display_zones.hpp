#pragma once

/// @file
/// @brief `DisplayZones`: the time zone a calendar page's times are written in, and the one the
/// trader reads them in.

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimeZone>

#include <optional>

namespace fxdesk {

/// @brief The Forex Factory page zone (America/New_York unless chosen otherwise) and the
/// display zone (the system's unless chosen otherwise), with the conversion between them.
class DisplayZones : public QObject {
  Q_OBJECT

 public:
  /// @brief The zone Forex Factory pages are read in unless another is chosen.
  static const QByteArray default_page_zone;

  explicit DisplayZones(QObject* parent = nullptr);

  [[nodiscard]] const QTimeZone& page_zone() const noexcept { return page_; }
  [[nodiscard]] const QTimeZone& display_zone() const noexcept { return display_; }
  /// @brief Chooses the page zone; an invalid zone is ignored.
  void set_page_zone(const QTimeZone& zone);
  /// @brief Chooses the display zone; an invalid zone is ignored.
  void set_display_zone(const QTimeZone& zone);

  /// @brief The name of the display zone as FX Street's widget knows it: the zone itself where
  /// the widget has it, else a widget zone with the same offset now, else "UTC".
  [[nodiscard]] QString widget_zone_name(const QStringList& widget_zones) const;

 signals:
  /// @brief Either zone has changed.
  void changed();

 private:
  QTimeZone page_;
  QTimeZone display_;
};

}  // namespace fxdesk
