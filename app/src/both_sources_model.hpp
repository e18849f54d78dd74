#pragma once

/// @file
/// @brief `BothSourcesModel`: both sites' calendars of a period, one row per release.

#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QIcon>
#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "source_comparison.hpp"

namespace fxdesk {

class DisplayZones;
struct Theme;

/// @brief A read-only table of the releases of a `SourceComparison`: the Forex Factory and FX
/// Street listings of each release side by side, times in the display zone.
///
/// A cell the sites disagree on (times further apart than the tolerance, different forecasts,
/// different actuals once both are out) has a background of its own, and a release listed by
/// one site only has another over its whole row; the "Differs" column says the same in words and
/// its tooltip (and that of every marked cell) gives the reason with both figures. The two
/// backgrounds are a sky blue and a reddish purple, apart for colour-blind readers. Figures read
/// as the pages write them: a side that lists no such release, or gives no figure, is empty.
class BothSourcesModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  /// @brief The columns, in order.
  enum Column : int {
    date,
    currency,
    impact,
    differs,
    forex_factory_event,
    fx_street_event,
    forex_factory_time,
    fx_street_time,
    forex_factory_actual,
    fx_street_actual,
    forex_factory_forecast,
    fx_street_consensus,
    forex_factory_previous,
    fx_street_previous,
    count
  };

  /// @brief An empty table shown in the display zone of `zones` (which outlives it; the model
  /// follows its changes).
  explicit BothSourcesModel(const DisplayZones& zones, QObject* parent = nullptr);

  /// @brief Shows `comparison` in place of whatever was shown.
  void set_comparison(SourceComparison comparison);
  /// @brief The comparison shown.
  [[nodiscard]] const SourceComparison& comparison() const noexcept { return comparison_; }
  /// @brief "212 paired, 9 only on Forex Factory, 4 only on FX Street, 6 disagree", or "" before
  /// the first comparison.
  [[nodiscard]] QString summary_text() const;
  /// @brief The release shown on `row`.
  [[nodiscard]] const matcher::Release& release(int row) const;
  /// @brief Adopts the highlight colours of `theme`.
  void set_theme(const Theme& theme);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    QDate date;  // in the display zone
    std::optional<QDateTime> forex_factory_start;
    std::optional<QDateTime> fx_street_start;
    QString forex_factory_time;
    QString fx_street_time;
    QString differs;
    QString reasons;  // one line per difference, for the tooltips
    QString filter_text;
  };

  void rebuild();
  [[nodiscard]] Row row_of(const matcher::Release& release) const;
  [[nodiscard]] const fxcore::CalendarEvent* forex_factory_event_of(int row) const;
  [[nodiscard]] const fxcore::CalendarEvent* fx_street_event_of(int row) const;
  [[nodiscard]] fxcore::Impact impact_of(int row) const;
  [[nodiscard]] QVariant display(int row, int column) const;
  [[nodiscard]] QVariant sort_key(int row, int column) const;
  [[nodiscard]] bool marked(int row, int column) const;

  const DisplayZones& zones_;
  SourceComparison comparison_;
  bool shown_ = false;
  std::vector<Row> rows_;
  QColor disagree_;
  QColor one_source_;
  std::array<QIcon, 5> markers_;
};

}  // namespace fxdesk
