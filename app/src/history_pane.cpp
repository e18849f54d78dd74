#include "history_pane.hpp"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <optional>

#include "figure_text.hpp"
#include "theme.hpp"

namespace fxdesk {
namespace {

QDate as_qdate(const std::optional<std::chrono::year_month_day>& date) {
  if (!date || !date->ok())
    return {};
  return {static_cast<int>(date->year()), static_cast<int>(unsigned(date->month())),
          static_cast<int>(unsigned(date->day()))};
}

// The surprise of a release: actual − forecast, when both are numbers of the same unit.
std::optional<double> surprise_of(const fxcore::CalendarEvent& event) {
  if (!event.actual.value || !event.forecast.value || event.actual.unit != event.forecast.unit)
    return std::nullopt;
  return *event.actual.value - *event.forecast.value;
}

QString surprise_text(const fxcore::CalendarEvent& event) {
  const auto surprise = surprise_of(event);
  if (!surprise)
    return {};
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

SeriesColours colours_for(ThemeMode mode) {
  if (mode == ThemeMode::dark)
    return {QColor(0x56, 0xb4, 0xe9),       QColor(0xe6, 0x9f, 0x00),
            QColor(0xa0, 0xa8, 0xb0),       QColor(0xff, 0x7f, 0x40),
            QColor(0x56, 0xb4, 0xe9, 0xb0), QColor(0xff, 0x7f, 0x40, 0xb0)};
  return {QColor(0x00, 0x72, 0xb2), QColor(0xe6, 0x9f, 0x00),       QColor(0x6b, 0x73, 0x7b),
          QColor(0xd5, 0x5e, 0x00), QColor(0x00, 0x72, 0xb2, 0xa0), QColor(0xd5, 0x5e, 0x00, 0xa0)};
}

// About eight date labels along the axis, whatever the number of releases.
void label_dates(QCategoryAxis& axis, const std::vector<fxstore::StoredEvent>& releases) {
  const auto count = static_cast<int>(releases.size());
  const int step = std::max(1, (count + 7) / 8);
  for (int index = 0; index < count; index += step) {
    const QDate date = as_qdate(releases[static_cast<std::size_t>(index)].event.date);
    axis.append(date.isValid() ? date.toString(QStringLiteral("MMM yy"))
                               : QStringLiteral("#%1").arg(index + 1),
                index);
  }
  axis.setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis.setRange(-0.5, std::max(0.5, count - 0.5));
}

}  // namespace

const QString HistoryPane::title = QStringLiteral("History");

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
  view_->setMinimumHeight(240);
  chart_->legend()->setAlignment(Qt::AlignBottom);

  table_->setObjectName(QStringLiteral("historyTable"));
  table_->setColumnCount(7);
  table_->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Time"),
                                     QStringLiteral("Actual"), QStringLiteral("Forecast"),
                                     QStringLiteral("Surprise"), QStringLiteral("Previous"),
                                     QStringLiteral("Revised from")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setAlternatingRowColors(true);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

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
                               const std::vector<fxstore::StoredEvent>& releases) {
  heading_->setText(releases.size() == 1
                        ? QStringLiteral("%1 — 1 release").arg(heading)
                        : QStringLiteral("%1 — %2 releases").arg(heading).arg(releases.size()));
  fill_chart(releases);
  fill_table(releases);
}

void HistoryPane::fill_chart(const std::vector<fxstore::StoredEvent>& releases) {
  chart_->removeAllSeries();
  for (QAbstractAxis* axis : chart_->axes()) {
    chart_->removeAxis(axis);
    delete axis;
  }

  auto* actual = new QLineSeries;
  actual->setName(QStringLiteral("Actual"));
  auto* forecast = new QLineSeries;
  forecast->setName(QStringLiteral("Forecast"));
  auto* previous = new QLineSeries;
  previous->setName(QStringLiteral("Previous"));
  auto* revised = new QScatterSeries;
  revised->setName(QStringLiteral("Revised from"));
  revised->setMarkerSize(7);
  auto* above = new QBarSet(QStringLiteral("Surprise"));
  auto* below = new QBarSet(QStringLiteral("Surprise below"));

  double low = 0, high = 0, surprise_span = 0;
  bool any_figure = false;
  const auto widen = [&](double value) {
    low = any_figure ? std::min(low, value) : value;
    high = any_figure ? std::max(high, value) : value;
    any_figure = true;
  };
  for (std::size_t index = 0; index < releases.size(); ++index) {
    const fxcore::CalendarEvent& event = releases[index].event;
    const auto x = static_cast<double>(index);
    if (event.actual.value)
      actual->append(x, *event.actual.value), widen(*event.actual.value);
    if (event.forecast.value)
      forecast->append(x, *event.forecast.value), widen(*event.forecast.value);
    if (event.previous.value)
      previous->append(x, *event.previous.value), widen(*event.previous.value);
    if (!event.previous_revised_from.empty())
      if (const auto from = fxcore::read_figure_text(event.previous_revised_from).value)
        revised->append(x, *from), widen(*from);
    const double surprise = surprise_of(event).value_or(0.0);
    surprise_span = std::max(surprise_span, std::abs(surprise));
    *above << (surprise > 0 ? surprise : 0.0);
    *below << (surprise < 0 ? surprise : 0.0);
  }
  auto* surprises = new QStackedBarSeries;
  surprises->setName(QStringLiteral("Surprise"));
  surprises->append(above);
  surprises->append(below);
  surprises->setBarWidth(0.6);

  auto* dates = new QCategoryAxis;
  label_dates(*dates, releases);
  auto* figures = new QValueAxis;
  figures->setTitleText(QStringLiteral("Figure"));
  const double pad = any_figure ? std::max((high - low) * 0.08, 1e-3) : 1.0;
  figures->setRange(low - pad, high + pad);
  auto* surprise_axis = new QValueAxis;
  surprise_axis->setTitleText(QStringLiteral("Surprise"));
  const double reach = surprise_span > 0 ? surprise_span * 1.2 : 1.0;
  surprise_axis->setRange(-reach, reach);

  chart_->addAxis(dates, Qt::AlignBottom);
  chart_->addAxis(figures, Qt::AlignLeft);
  chart_->addAxis(surprise_axis, Qt::AlignRight);
  // The bars first, so that the lines are drawn over them.
  chart_->addSeries(surprises);
  surprises->attachAxis(dates);
  surprises->attachAxis(surprise_axis);
  for (QXYSeries* series : std::initializer_list<QXYSeries*>{previous, forecast, actual, revised}) {
    chart_->addSeries(series);
    series->attachAxis(dates);
    series->attachAxis(figures);
  }
  // One legend entry for the surprise: the set below zero shares it.
  for (QLegendMarker* marker : chart_->legend()->markers(surprises))
    if (marker->label() == below->label())
      marker->setVisible(false);
  apply_theme_to_chart();
}

void HistoryPane::fill_table(const std::vector<fxstore::StoredEvent>& releases) {
  table_->setRowCount(static_cast<int>(releases.size()));
  int row = 0;
  for (auto release = releases.rbegin(); release != releases.rend(); ++release, ++row) {
    const fxcore::CalendarEvent& event = release->event;
    const QDate date = as_qdate(event.date);
    const QString cells[] = {
        date.isValid() ? date.toString(QStringLiteral("ddd d MMM yyyy")) : QString(),
        QString::fromStdString(event.time_text),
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
    if (auto* bars = qobject_cast<QStackedBarSeries*>(series)) {
      const auto sets = bars->barSets();
      if (sets.size() == 2) {
        sets[0]->setColor(colours.above), sets[0]->setBorderColor(colours.above);
        sets[1]->setColor(colours.below), sets[1]->setBorderColor(colours.below);
      }
      continue;
    }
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
    xy->setPen(pen);
    if (series->name() == QStringLiteral("Revised from"))
      xy->setBrush(colours.revised);
  }
}

}  // namespace fxdesk
