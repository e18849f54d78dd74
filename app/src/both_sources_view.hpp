#pragma once

/// @file
/// @brief `BothSourcesView`: the Forex Factory and FX Street calendars of one period, release by
/// release.

#include <QDate>
#include <QString>

#include <memory>

#include "area.hpp"

class QDateEdit;

namespace brellin {
class Brellin;
}
namespace kelo {
class ForexFactory;
}

namespace fxdesk {

class BothSourcesPanel;

/// @brief Both sites' calendars of a week (Sunday to Saturday, as Forex Factory shows weeks) or
/// a month, paired release by release, with where they disagree and a summary line.
///
/// Both pages are fetched one after the other by one query off the UI thread: the Forex Factory
/// page (times in the page zone) and the FX Street widget for the same days and one more on each
/// side, asked for in the page zone (Eastern Standard Time where the widget lacks it), of which
/// the events falling in the period, read in the page zone, are kept. Both are brought to UTC
/// before they are paired, and shown in the display zone. Forex Factory events of currencies the
/// FX Street client does not keep (it keeps the eight majors) are left out of the comparison.
class BothSourcesView : public Area {
  Q_OBJECT

 public:
  /// @brief The area's name in messages and tabs.
  static const QString area_name;

  explicit BothSourcesView(AreaContext context, QWidget* parent = nullptr);
  ~BothSourcesView() override;

  /// @brief The week (Sunday to Saturday) holding `day`.
  void show_week_of(QDate day);
  /// @brief The month holding `day`.
  void show_month_of(QDate day);

  /// @brief The table, filters and summary line.
  BothSourcesPanel& panel() noexcept { return *panel_; }

  void load() override;

 protected:
  void after_cancel() override;

 public:
  /// @brief Sorts the releases by their differences, so that the picture shows them.
  void prepare_screenshot() override;

 private:
  enum class Span { week, month };
  void run(const QString& what, Span span, QDate first, QDate last);

  std::shared_ptr<kelo::ForexFactory> forex_factory_;
  std::shared_ptr<brellin::Brellin> fx_street_;
  QueryRunner& runner_;
  BothSourcesPanel* panel_;
  QDateEdit* day_picker_;
};

}  // namespace fxdesk
