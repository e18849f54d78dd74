/*
 * Fetches one week or one month from both calendar clients and gives the panel the compared
 * result. The buttons and load() end in show_week_of() or show_month_of(), which turn a day into a
 * first and last day and a title for run(). There, what the query needs is read from the view and
 * copied into a job, which runner_ carries out. The client objects are shared between view and
 * job, so a new query is refused while one runs, and a cancel replaces both clients.
 */
#include "both_sources_view.hpp"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTimeZone>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "both_sources_model.hpp"
#include "both_sources_panel.hpp"
#include "brellin/brellin.hpp"
#include "brellin/calendar_events.hpp"
#include "data_source.hpp"
#include "display_zones.hpp"
#include "kelo/kelo.hpp"
#include "release_instant.hpp"
#include "source_comparison.hpp"
#include "street_calendar_view.hpp"

namespace fxdesk {
namespace {

// 3 February 2025 gives "20250203", the form in which run() passes days to the widget's client.
std::string eight_digit_date(QDate day) {
  return day.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

// The widget's name for `page_zone`, so that both sites write the same days and clock times;
// the client's own zone where the widget lacks it.
QString widget_zone_name(const QTimeZone& page_zone) {
  // Several IANA zones share one Windows name: America/New_York and America/Detroit both give
  // "Eastern Standard Time". The fallback below therefore depends on the widget's list, not on the
  // exact id of the page zone.
  const QString name = QString::fromUtf8(QTimeZone::ianaIdToWindowsId(page_zone.id()));
  return StreetCalendarView::time_zones.contains(name) ? name
                                                       : QStringLiteral("Eastern Standard Time");
}

// The zone a widget zone name stands for.
QTimeZone widget_zone(const QString& widget_name) {
  // Despite the word "Standard" the result follows daylight saving: "Eastern Standard Time" gives
  // America/New_York. UTC stands in when the system knows no zone for the name, so callers can
  // rely on a valid one.
  const QTimeZone zone(QTimeZone::windowsIdToDefaultIanaId(widget_name.toUtf8()));
  return zone.isValid() ? zone : QTimeZone::utc();
}

// The events of `events` (times in `written_in`) that fall from `first` to `last` read in
// `period_zone`; an event without a clock time by its own date.
fxcore::CalendarEvents within(fxcore::CalendarEvents events, const QTimeZone& written_in,
                              const QTimeZone& period_zone, QDate first, QDate last) {
  fxcore::CalendarEvents kept;
  for (auto& event : events) {
    const auto instant = release_instant(event, written_in);
    // The day can differ from the written one: 23:30 on 4 January in New York is 04:30 on 5
    // January in London, so a London period counts it for the 5th.
    const QDate day =
        instant
            ? QDateTime::fromSecsSinceEpoch(instant->time_since_epoch().count(), period_zone).date()
            : listed_day(event);
    // Both ends belong to the period. An event whose day cannot be told is kept, since nothing
    // shows that it lies outside.
    if (!day.isValid() || (day >= first && day <= last))
      kept.push_back(std::move(event));
  }
  return kept;
}

}  // namespace

const QString BothSourcesView::area_name = QStringLiteral("Both sources");

BothSourcesView::BothSourcesView(AreaContext context, QWidget* parent)
    : Area(area_name, context, parent),
      forex_factory_(std::make_shared<kelo::ForexFactory>(context.source.query_key())),
      fx_street_(std::make_shared<brellin::Brellin>(context.source.query_key())),
      runner_(add_runner()),
      panel_(new BothSourcesPanel(context.zones, this)),
      day_picker_(new QDateEdit(QDate::currentDate(), this)) {
  day_picker_->setCalendarPopup(true);
  day_picker_->setDisplayFormat(QStringLiteral("ddd d MMM yyyy"));
  day_picker_->setObjectName(QStringLiteral("dayPicker"));

  auto* periods = new QHBoxLayout;
  periods->addWidget(new QLabel(QStringLiteral("Week"), this));
  // The lambdas ask for the current date when clicked, not when built, so a window left open past
  // midnight still shows the right period.
  add_query_button(*periods, runner_, QStringLiteral("This week"), "thisWeek",
                   [this] { show_week_of(QDate::currentDate()); });
  add_query_button(*periods, runner_, QStringLiteral("Next week"), "nextWeek",
                   [this] { show_week_of(QDate::currentDate().addDays(7)); });
  periods->addSpacing(16);
  periods->addWidget(new QLabel(QStringLiteral("Month"), this));
  add_query_button(*periods, runner_, QStringLiteral("This month"), "thisMonth",
                   [this] { show_month_of(QDate::currentDate()); });
  // addMonths() falls back to the last day of a shorter month, so from 31 January this reaches
  // February and does not skip to March.
  add_query_button(*periods, runner_, QStringLiteral("Next month"), "nextMonth",
                   [this] { show_month_of(QDate::currentDate().addMonths(1)); });
  periods->addSpacing(16);
  periods->addWidget(new QLabel(QStringLiteral("Of"), this));
  periods->addWidget(day_picker_);
  add_query_button(*periods, runner_, QStringLiteral("Show week"), "showWeek",
                   [this] { show_week_of(day_picker_->date()); });
  add_query_button(*periods, runner_, QStringLiteral("Show month"), "showMonth",
                   [this] { show_month_of(day_picker_->date()); });
  periods->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(periods);
  layout->addWidget(panel_, 1);
  set_table_panel(*panel_);
}

BothSourcesView::~BothSourcesView() = default;

void BothSourcesView::load() {
  show_week_of(QDate::currentDate());
}

void BothSourcesView::show_week_of(QDate day) {
  // dayOfWeek() runs from 1 for Monday to 7 for Sunday, and the remainder turns Sunday into 0.
  // Wednesday 15 January 2025 goes back 3 days to the 12th, while a Sunday stays where it is.
  const QDate sunday = day.addDays(-(day.dayOfWeek() % 7));
  run(QStringLiteral("Week of %1").arg(sunday.toString(QStringLiteral("d MMM yyyy"))), Span::week,
      sunday, sunday.addDays(6));
}

void BothSourcesView::show_month_of(QDate day) {
  const QDate first(day.year(), day.month(), 1);
  // Stepping back from the first of the next month finds the last day for any month length: for
  // February 2024, 1 March less a day is the 29th.
  run(first.toString(QStringLiteral("MMMM yyyy")), Span::month, first,
      first.addMonths(1).addDays(-1));
}

void BothSourcesView::run(const QString& what, Span span, QDate first, QDate last) {
  // A request made meanwhile is dropped, not queued.
  if (runner_.busy())
    return;  // one query per pair of client objects at a time
  // One name serves for the request, the zone its times are read in and the panel's title, so the
  // three cannot disagree.
  const QString widget_name = widget_zone_name(zones().page_zone());
  // The captures are copies, so the job does not reach back into the view while it runs. Its
  // shared pointers also keep the two clients alive if after_cancel() replaces the view's own.
  std::function<SourceComparison()> job =
      [forex_factory = forex_factory_, fx_street = fx_street_,
       settings = source().client_settings(), span, first, last, page_zone = zones().page_zone(),
       widget_name = widget_name.toStdString(), fx_street_zone = widget_zone(widget_name)] {
        settings.apply_to(*forex_factory);
        settings.apply_to(*fx_street);
        // The week is asked for by its Sunday, with that day's own month and year: the week of 1
        // January 2025 is requested as 29 December 2024.
        fxcore::CalendarEvents forex_factory_events =
            span == Span::week
                ? forex_factory->get_specific_week_events(first.month(), first.day(), first.year())
                : forex_factory->get_specific_month_events(first.month(), first.year());
        // A day more on each side: the widget's days are not the page's when it lacks the zone.
        fx_street->set_timezone(widget_name);
        // For the week of 12 to 18 January 2025 this asks for 20250111 to 20250119. The zone has
        // to be set before, because the times that come back are read as fx_street_zone below.
        fxcore::CalendarEvents fx_street_events = brellin::to_calendar_events(fx_street->range(
            eight_digit_date(first.addDays(-1)), eight_digit_date(last.addDays(1))));
        // FX Street's client keeps the eight majors only: other currencies are no disagreement.
        std::erase_if(forex_factory_events, [&](const fxcore::CalendarEvent& event) {
          // The match is exact, so an event with a currency text that is not in the client's list
          // is removed too.
          return std::ranges::find(fx_street->currency_list(), event.currency) ==
                 fx_street->currency_list().end();
        });
        // within() selects events but does not rewrite their times, so the FX Street events are
        // still passed with fx_street_zone and the others with page_zone.
        return compare_sources(
            std::move(forex_factory_events), page_zone,
            within(std::move(fx_street_events), fx_street_zone, page_zone, first, last),
            fx_street_zone);
      };
  // Gives a title such as "Week of 12 Jan 2025 (Eastern Standard Time)", which shows the zone that
  // was really asked for.
  run_into<SourceComparison>(runner_, *panel_, QStringLiteral("%1 (%2)").arg(what, widget_name),
                             std::move(job));
}

void BothSourcesView::prepare_screenshot() {
  panel_->table_view().sortByColumn(BothSourcesModel::differs, Qt::DescendingOrder);
}

// A cancelled job may still hold the old clients. New ones keep the next query from sharing them
// with it, and the old pair is freed when its last holder lets go.
void BothSourcesView::after_cancel() {
  forex_factory_ = std::make_shared<kelo::ForexFactory>(source().query_key());
  fx_street_ = std::make_shared<brellin::Brellin>(source().query_key());
}

}  // namespace fxdesk
