/*
 * Draws an indicator's past releases as a chart above a table, both refilled on each
 * `show_history` call. `shown_time` places a release in the display zone for both views, and
 * `surprise_of` decides for both whether actual and forecast can be subtracted. The zones given to
 * the longer `show_history` are kept for later calls of the shorter one. Colours are applied in a
 * separate pass that finds series by name, so it runs after each rebuild and again when the theme
 * changes.
 */
#include "history_pane.hpp"

#include <QChart>
#include <QChartView>
#include <QDate>
#include <QDateTimeAxis>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <optional>

#include "figure_text.hpp"
#include "release_instant.hpp"
#include "theme.hpp"

namespace fxdesk {
namespace {

// Gives a null `QDate` both for a missing date and for one that is no calendar day, such as 30
// February, so callers need only test `isValid()`.
QDate as_qdate(const std::optional<std::chrono::year_month_day>& date) {
  if (!date || !date->ok())
    return {};
  return {static_cast<int>(date->year()), static_cast<int>(unsigned(date->month())),
          static_cast<int>(unsigned(date->day()))};
}

// The surprise of a release: actual − forecast, when both are numbers of the same unit.
std::optional<double> surprise_of(const fxcore::CalendarEvent& event) {
  // Without the unit test, 250 "K" against 0.3 "M" would give 249.7, a number with no meaning.
  if (!event.actual.value || !event.forecast.value || event.actual.unit != event.forecast.unit)
    return std::nullopt;
  return *event.actual.value - *event.forecast.value;
}

QString surprise_text(const fxcore::CalendarEvent& event) {
  const auto surprise = surprise_of(event);
  if (!surprise)
    return {};
  // Binary subtraction leaves a residue: 0.3 − 0.1 comes out as 0.19999999999999998. Rounding to
  // six decimals makes it 0.2, shown as "+0.2%", and turns a residue near 1e-17 into a zero
  // without a plus sign.
  const double rounded = std::round(*surprise * 1e6) / 1e6;
  return QStringLiteral("%1%2%3")
      .arg(rounded > 0 ? QStringLiteral("+") : QString())
      .arg(rounded, 0, 'g', 6)
      .arg(QString::fromStdString(event.actual.unit));
}

// Lines and points keep colours apart for colour-blind readers (blue, orange, grey, vermillion).
struct SeriesColours {
  QColor actual, forecast, previous, revised, above, below;
};

// The braces fill `SeriesColours` in the order its fields are declared; all are `QColor`, so
// swapped entries would still compile. The last two carry an alpha value (0xb0 is 176 of 255) and
// are translucent.
SeriesColours colours_for(ThemeMode mode) {
  if (mode == ThemeMode::dark)
    return {QColor(0x56, 0xb4, 0xe9),       QColor(0xe6, 0x9f, 0x00),
            QColor(0xa0, 0xa8, 0xb0),       QColor(0xff, 0x7f, 0x40),
            QColor(0x56, 0xb4, 0xe9, 0xb0), QColor(0xff, 0x7f, 0x40, 0xb0)};
  return {QColor(0x00, 0x72, 0xb2), QColor(0xe6, 0x9f, 0x00),       QColor(0x6b, 0x73, 0x7b),
          QColor(0xd5, 0x5e, 0x00), QColor(0x00, 0x72, 0xb2, 0xa0), QColor(0xd5, 0x5e, 0x00, 0xa0)};
}

// The unit the figures of `releases` share ("%", "K"), or empty when they have none or differ.
QString shared_unit(const std::vector<fxstore::StoredEvent>& releases) {
  // The optional keeps "no figure seen yet" apart from "a figure without a unit": a plain 52.1
  // followed by 0.3 "%" counts as differing and gives the empty string.
  std::optional<std::string> unit;
  for (const auto& release : releases)
    for (const fxcore::Figure* figure : {&release.event.actual, &release.event.forecast}) {
      if (!figure->value)
        continue;
      if (unit && *unit != figure->unit)
        return {};
      unit = figure->unit;
    }
  return unit ? QString::fromStdString(*unit) : QString();
}

}  // namespace

const QString HistoryPane::title = QStringLiteral("History");

// `QChartView` takes ownership of the chart, so `chart_` is created without a parent. It must be
// initialised before `view_`, which the member order in the class ensures.
HistoryPane::HistoryPane(QWidget* parent)
    : QWidget(parent),
      heading_(new QLabel(this)),
      chart_(new QChart),
      view_(new QChartView(chart_, this)),
      table_(new QTableWidget(this)) {
  setObjectName(QStringLiteral("historyPane"));
  heading_->setObjectName(QStringLiteral("historyHeading"));
  heading_->setText(QStringLiteral("Select an event to see its past releases."));
  view_->setObjectName(QStringLiteral("historyChart"));
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setMinimumHeight(200);
  chart_->legend()->setAlignment(Qt::AlignBottom);
  chart_->setMargins(QMargins(2, 2, 2, 2));
  // Small type, so that a narrow dock still shows whole numbers and names.
  QFont small = chart_->legend()->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  chart_->legend()->setFont(small);

  table_->setObjectName(QStringLiteral("historyTable"));
  // The column count, these headers, and the cells and loop bound in `fill_table` must agree: a
  // new column has to be added in each place, in the same order.
  table_->setColumnCount(7);
  table_->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Time"),
                                     QStringLiteral("Actual"), QStringLiteral("Forecast"),
                                     QStringLiteral("Surprise"), QStringLiteral("Previous"),
                                     QStringLiteral("Revised from")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setAlternatingRowColors(true);
  table_->verticalHeader()->hide();
  // Each column as wide as its texts; a narrow dock scrolls sideways instead of cutting them.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->setWordWrap(false);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(view_);
  split->addWidget(table_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(heading_);
  layout->addWidget(split, 1);
  apply_theme_to_chart();
}

void HistoryPane::show_history(const QString& heading,
                               const std::vector<fxstore::StoredEvent>& releases,
                               const QTimeZone& written_in, const QTimeZone& shown_in) {
  written_in_ = written_in;
  shown_in_ = shown_in;
  show_history(heading, releases);
}

// A release with a known instant is converted to the display zone, so its date may move by a day.
// One with only a date is set at midnight of the display zone itself, which keeps 13 March on 13
// March. Without a usable date the result is invalid, and callers must check for that.
QDateTime HistoryPane::shown_time(const fxcore::CalendarEvent& event) const {
  if (const auto at = release_instant(event, written_in_))
    return QDateTime::fromSecsSinceEpoch(at->time_since_epoch().count(), shown_in_);
  const QDate date = as_qdate(event.date);
  return date.isValid() ? QDateTime(date, QTime(0, 0), shown_in_) : QDateTime();
}

void HistoryPane::show_history(const QString& heading,
                               const std::vector<fxstore::StoredEvent>& releases) {
  heading_->setText(releases.size() == 1
                        ? QStringLiteral("%1 — 1 release").arg(heading)
                        : QStringLiteral("%1 — %2 releases").arg(heading).arg(releases.size()));
  fill_chart(releases);
  fill_table(releases);
}

void HistoryPane::fill_chart(const std::vector<fxstore::StoredEvent>& releases) {
  chart_->removeAllSeries();
  // `removeAllSeries` deletes the old series, but `removeAxis` hands the axis back to the caller,
  // hence the `delete`. `axes()` returns a list of its own, so removing axes does not disturb the
  // loop.
  for (QAbstractAxis* axis : chart_->axes()) {
    chart_->removeAxis(axis);
    delete axis;
  }

  // The names appear in the legend and are also what `apply_theme_to_chart` matches to choose
  // pens, so a renamed series must be renamed there too.
  auto* actual = new QLineSeries;
  actual->setName(QStringLiteral("Actual"));
  auto* forecast = new QLineSeries;
  forecast->setName(QStringLiteral("Forecast"));
  auto* previous = new QLineSeries;
  previous->setName(QStringLiteral("Previous"));
  auto* revised = new QScatterSeries;
  revised->setName(QStringLiteral("Revised from"));
  revised->setMarkerSize(7);
  auto* surprises = new QScatterSeries;
  surprises->setName(QStringLiteral("Surprise"));
  surprises->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
  surprises->setMarkerSize(6);

  double low = 0, high = 0, surprise_span = 0;
  bool any_figure = false;
  // The first value sets both ends, so that figures from 200 to 210 are not stretched down to the
  // initial zero. Surprises stay out of it, having an axis of their own.
  const auto widen = [&](double value) {
    low = any_figure ? std::min(low, value) : value;
    high = any_figure ? std::max(high, value) : value;
    any_figure = true;
  };
  QDateTime first, last;
  for (const auto& release : releases) {
    const fxcore::CalendarEvent& event = release.event;
    const QDateTime when = shown_time(event);
    if (!when.isValid())
      continue;  // no date: nowhere on a time axis (the table still lists it)
    first = first.isValid() ? std::min(first, when) : when;
    last = last.isValid() ? std::max(last, when) : when;
    const auto x = static_cast<double>(when.toMSecsSinceEpoch());
    if (event.actual.value)
      actual->append(x, *event.actual.value), widen(*event.actual.value);
    if (event.forecast.value)
      forecast->append(x, *event.forecast.value), widen(*event.forecast.value);
    if (event.previous.value)
      previous->append(x, *event.previous.value), widen(*event.previous.value);
    if (!event.previous_revised_from.empty())
      if (const auto from = fxcore::read_figure_text(event.previous_revised_from).value)
        revised->append(x, *from), widen(*from);
    // A release that met its forecast exactly gets no point here, while the table shows a 0 for
    // it.
    if (const auto surprise = surprise_of(event); surprise && *surprise != 0.0) {
      surprises->append(x, *surprise);
      surprise_span = std::max(surprise_span, std::abs(*surprise));
    }
  }

  auto* dates = new QDateTimeAxis;
  dates->setFormat(QStringLiteral("MMM yy"));
  dates->setTickCount(4);
  if (!first.isValid())
    first = last = QDateTime::currentDateTime();
  // A few days' margin each side, so that the end points are not on the frame.
  const qint64 margin_days = std::max<qint64>(3, first.daysTo(last) / 40);
  // Releases over 730 days get 730 / 40 = 18 days each side. A single release spans 0 days and
  // gets the minimum of 3, so the range still has a width.
  dates->setRange(first.addDays(-margin_days), last.addDays(margin_days));
  auto* figures = new QValueAxis;
  const QString unit = shared_unit(releases);
  figures->setTitleText(unit.isEmpty() ? QStringLiteral("Figure")
                                       : QStringLiteral("Figure (%1)").arg(unit));
  figures->setLabelFormat(QStringLiteral("%.3g"));
  figures->setTickCount(5);
  // Figures from 2 to 3 give a pad of 0.08 and a range of 1.92 to 3.08. Equal figures would give a
  // range without height, so the pad is at least 0.001; with no figures the range is −1 to 1.
  const double pad = any_figure ? std::max((high - low) * 0.08, 1e-3) : 1.0;
  figures->setRange(low - pad, high + pad);
  figures->applyNiceNumbers();  // ticks on round numbers
  auto* surprise_axis = new QValueAxis;
  surprise_axis->setTitleText(unit.isEmpty() ? QStringLiteral("Surprise")
                                             : QStringLiteral("Surprise (%1)").arg(unit));
  surprise_axis->setLabelFormat(QStringLiteral("%.2g"));
  surprise_axis->setTickCount(5);
  // The range is symmetric so that zero surprise lies at mid-height: a largest surprise of 0.5
  // gives −0.6 to 0.6 before the rounding to nice numbers.
  const double reach = surprise_span > 0 ? surprise_span * 1.2 : 1.0;
  surprise_axis->setRange(-reach, reach);
  surprise_axis->applyNiceNumbers();

  chart_->addAxis(dates, Qt::AlignBottom);
  chart_->addAxis(figures, Qt::AlignLeft);
  chart_->addAxis(surprise_axis, Qt::AlignRight);
  // The surprises first, so that the lines are drawn over them.
  chart_->addSeries(surprises);
  // A series can be attached only to an axis of the same chart, so both are added to the chart
  // first; the chart then owns them.
  surprises->attachAxis(dates);
  surprises->attachAxis(surprise_axis);
  for (QXYSeries* series : std::initializer_list<QXYSeries*>{previous, forecast, actual, revised}) {
    chart_->addSeries(series);
    series->attachAxis(dates);
    series->attachAxis(figures);
  }
  apply_theme_to_chart();
}

void HistoryPane::fill_table(const std::vector<fxstore::StoredEvent>& releases) {
  // A smaller count drops the surplus rows, and `setItem` deletes the item it replaces, so no cell
  // of the previous indicator is left.
  table_->setRowCount(static_cast<int>(releases.size()));
  int row = 0;
  for (auto release = releases.rbegin(); release != releases.rend(); ++release, ++row) {
    const fxcore::CalendarEvent& event = release->event;
    const QDateTime when = shown_time(event);
    // `shown_time` gives midnight to a release that has only a date. Testing `time_of_day` keeps
    // that 00:00 out of the table, and `time_text` is shown instead.
    const bool timed = event.time_of_day.has_value() && when.isValid();
    const QString cells[] = {
        when.isValid() ? when.toString(QStringLiteral("ddd d MMM yyyy")) : QString(),
        timed ? when.toString(QStringLiteral("HH:mm")) : QString::fromStdString(event.time_text),
        QString::fromStdString(event.actual.text),
        QString::fromStdString(event.forecast.text),
        surprise_text(event),
        QString::fromStdString(event.previous.text),
        QString::fromStdString(event.previous_revised_from)};
    for (int column = 0; column < 7; ++column)
      table_->setItem(row, column, new QTableWidgetItem(cells[column]));
  }
}

void HistoryPane::set_theme(const Theme& theme) {
  theme_ = theme;
  apply_theme_to_chart();
}

void HistoryPane::apply_theme_to_chart() {
  const Theme& theme = theme_;
  // `setTheme` overwrites brushes, pens and axis colours, so it has to come before the settings
  // below.
  chart_->setTheme(theme.mode == ThemeMode::dark ? QChart::ChartThemeDark
                                                 : QChart::ChartThemeLight);
  chart_->setBackgroundBrush(theme.surface);
  chart_->setBackgroundRoundness(0);
  chart_->setTitleBrush(theme.text);
  chart_->legend()->setLabelColor(theme.text);
  view_->setBackgroundBrush(theme.window);
  for (QAbstractAxis* axis : chart_->axes()) {
    axis->setLabelsColor(theme.text);
    axis->setTitleBrush(theme.muted_text);
    axis->setGridLineColor(theme.border);
    axis->setLinePenColor(theme.border);
  }
  const SeriesColours colours = colours_for(theme.mode);
  for (QAbstractSeries* series : chart_->series()) {
    auto* xy = qobject_cast<QXYSeries*>(series);
    if (xy == nullptr)
      continue;
    QPen pen(colours.actual, 2.5);
    if (series->name() == QStringLiteral("Forecast"))
      pen = QPen(colours.forecast, 2, Qt::DashLine);
    else if (series->name() == QStringLiteral("Previous"))
      pen = QPen(colours.previous, 1.5, Qt::DotLine);
    else if (series->name() == QStringLiteral("Revised from"))
      pen = QPen(colours.revised);
    else if (series->name() == QStringLiteral("Surprise"))
      pen = QPen(colours.above);
    // For scatter points the pen draws the outline and the brush the fill, so those two series
    // need both.
    xy->setPen(pen);
    if (series->name() == QStringLiteral("Revised from"))
      xy->setBrush(colours.revised);
    else if (series->name() == QStringLiteral("Surprise"))
      xy->setBrush(colours.above);
  }
}

}  // namespace fxdesk
