/*
 * Turns each period button into a label and a function on the widget client, and sends both
 * through `run`, where the queries start. `run` reads the zone on the UI thread, packs client,
 * settings, zone and query into a job for a worker thread, and has the resulting events put into
 * the panel. Once they are shown, `shown_zone_` and `repeat_` are set, which `widget_zone` and
 * `refresh` build on. The client is shared with the job and must not serve two at once, so a
 * cancelled query keeps its client and the view takes a new one.
 */
#include "street_calendar_view.hpp"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include "brellin/calendar_events.hpp"
#include "calendar_recorder.hpp"
#include "data_source.hpp"
#include "display_zones.hpp"
#include "event_table_model.hpp"
#include "events_panel.hpp"

namespace fxdesk {

const QString StreetCalendarView::area_name = QStringLiteral("FX Street calendar");

// Windows time-zone ids, from west to east. The same spelling goes to the widget and into
// `zone_named`, so an entry must be an id Qt can map, as "Tokyo Standard Time" maps to Asia/Tokyo.
const QStringList StreetCalendarView::time_zones = {
    QStringLiteral("Hawaiian Standard Time"),
    QStringLiteral("Alaskan Standard Time"),
    QStringLiteral("Pacific Standard Time"),
    QStringLiteral("Mountain Standard Time"),
    QStringLiteral("Central Standard Time"),
    QStringLiteral("Eastern Standard Time"),
    QStringLiteral("Atlantic Standard Time"),
    QStringLiteral("E. South America Standard Time"),
    QStringLiteral("UTC"),
    QStringLiteral("GMT Standard Time"),
    QStringLiteral("W. Europe Standard Time"),
    QStringLiteral("Central Europe Standard Time"),
    QStringLiteral("Romance Standard Time"),
    QStringLiteral("E. Europe Standard Time"),
    QStringLiteral("South Africa Standard Time"),
    QStringLiteral("Russian Standard Time"),
    QStringLiteral("Arabian Standard Time"),
    QStringLiteral("India Standard Time"),
    QStringLiteral("China Standard Time"),
    QStringLiteral("Singapore Standard Time"),
    QStringLiteral("Tokyo Standard Time"),
    QStringLiteral("AUS Eastern Standard Time"),
    QStringLiteral("New Zealand Standard Time"),
};

namespace {

std::string eight_digit_date(QDate day) {
  return day.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

// The zone a widget zone name stands for.
QTimeZone zone_named(const QString& widget_name) {
  // An id Qt does not know gives an empty IANA id and so an invalid zone, which falls back to UTC
  // below.
  const QTimeZone zone(QTimeZone::windowsIdToDefaultIanaId(widget_name.toUtf8()));
  return zone.isValid() ? zone : QTimeZone::utc();
}

}  // namespace

StreetCalendarView::StreetCalendarView(AreaContext context, QWidget* parent)
    : Area(area_name, context, parent),
      client_(std::make_shared<brellin::Brellin>(context.source.query_key())),
      runner_(add_runner()),
      panel_(new EventsPanel(fxcore::EventSource::fx_street, context.zones, this)),
      zone_picker_(new QComboBox(this)),
      first_picker_(new QDateEdit(QDate::currentDate(), this)),
      last_picker_(new QDateEdit(QDate::currentDate().addDays(6), this)) {
  auto* periods = new QHBoxLayout;
  add_query_button(*periods, runner_, QStringLiteral("Yesterday"), "yesterday",
                   [this] { show_yesterday(); });
  add_query_button(*periods, runner_, QStringLiteral("Today"), "today", [this] { show_today(); });
  add_query_button(*periods, runner_, QStringLiteral("Tomorrow"), "tomorrow",
                   [this] { show_tomorrow(); });
  add_query_button(*periods, runner_, QStringLiteral("Week"), "week", [this] { show_week(); });
  add_query_button(*periods, runner_, QStringLiteral("Month"), "month", [this] { show_month(); });
  periods->addStretch(1);
  periods->addWidget(new QLabel(QStringLiteral("Widget time zone"), this));
  zone_picker_->setObjectName(QStringLiteral("timeZone"));
  zone_picker_->addItems(time_zones);
  zone_picker_->setToolTip(
      QStringLiteral("The zone FX Street is asked for; the table shows the display zone"));
  zone_picker_->setCurrentText(zones().widget_zone_name(time_zones));
  runner_.add_control(zone_picker_);
  // Picking another zone asks the widget again, in the zone it now stands for.
  connect(&zones(), &DisplayZones::changed, this, [this] {
    const QString zone = zones().widget_zone_name(time_zones);
    if (zone == zone_picker_->currentText())
      return;
    // The picker changes first, because the repeated query reads its zone from there.
    zone_picker_->setCurrentText(zone);
    refresh();
  });
  periods->addWidget(zone_picker_);

  for (auto* picker : {first_picker_, last_picker_}) {
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("ddd d MMM yyyy"));
  }
  first_picker_->setObjectName(QStringLiteral("rangeFirst"));
  last_picker_->setObjectName(QStringLiteral("rangeLast"));
  // A range never ends before it starts.
  connect(first_picker_, &QDateEdit::dateChanged, this,
          [this](QDate first) { last_picker_->setMinimumDate(first); });
  // The connection answers only later changes, so the first limit is set by hand. Moving the start
  // past the end drags the end along: with a start on the 20th, an end on the 15th becomes the
  // 20th.
  last_picker_->setMinimumDate(first_picker_->date());

  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel(QStringLiteral("From"), this));
  range->addWidget(first_picker_);
  range->addWidget(new QLabel(QStringLiteral("to"), this));
  range->addWidget(last_picker_);
  add_query_button(*range, runner_, QStringLiteral("Show range"), "showRange",
                   [this] { show_range(first_picker_->date(), last_picker_->date()); });
  range->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(periods);
  layout->addLayout(range);
  layout->addWidget(panel_, 1);
  set_table_panel(*panel_);
}

StreetCalendarView::~StreetCalendarView() = default;

void StreetCalendarView::load() {
  show_week();
}

void StreetCalendarView::show_today() {
  run(QStringLiteral("Today"), [](const brellin::Brellin& client) { return client.today(); });
}

void StreetCalendarView::show_tomorrow() {
  run(QStringLiteral("Tomorrow"), [](const brellin::Brellin& client) { return client.tomorrow(); });
}

void StreetCalendarView::show_yesterday() {
  run(QStringLiteral("Yesterday"),
      [](const brellin::Brellin& client) { return client.yesterday(); });
}

void StreetCalendarView::show_week() {
  run(QStringLiteral("This week"), [](const brellin::Brellin& client) { return client.week(); });
}

void StreetCalendarView::show_month() {
  run(QStringLiteral("This month"), [](const brellin::Brellin& client) { return client.month(); });
}

void StreetCalendarView::show_range(QDate first, QDate last) {
  const QString format = QStringLiteral("d MMM yyyy");
  run(QStringLiteral("%1 to %2").arg(first.toString(format), last.toString(format)),
      [first = eight_digit_date(first), last = eight_digit_date(last)](
          const brellin::Brellin& client) { return client.range(first, last); });
}

void StreetCalendarView::set_time_zone(const QString& name) {
  // The picker is not editable, so a name missing from its list leaves the choice as it was. The
  // next `run` reads the zone from here.
  zone_picker_->setCurrentText(name);
}

QString StreetCalendarView::time_zone() const {
  return zone_picker_->currentText();
}

void StreetCalendarView::run(QString what,
                             std::function<brellin::WidgetEvents(const brellin::Brellin&)> query) {
  if (runner_.busy())
    return;  // one query per client object at a time
  const QString zone = time_zone();
  // Copies `query`, so it must come before the job takes it by move. The zone is not captured: a
  // repeat goes through `run` and uses the zone picked by then.
  std::function<void()> repeat = [this, what, query] { run(what, query); };
  auto recording = recorder_ ? recorder_->begin(fxcore::EventSource::fx_street) : nullptr;
  // The job holds copies and a share of the client, not `this`, so it can outlast a cancel that
  // replaces `client_`.
  std::function<fxcore::CalendarEvents()> job =
      [client = client_, settings = source().client_settings(), zone = zone.toStdString(),
       query = std::move(query), recording] {
        // Settings and zone are applied for each query, so a client made after a cancel needs no
        // other setup.
        settings.apply_to(*client);
        client->set_timezone(zone);
        fxcore::CalendarEvents found = brellin::to_calendar_events(query(*client));
        if (recording)
          recording->save(found);  // on this query's thread, never the UI thread
        return found;
      };
  panel_->set_results_zone(zone_named(zone));
  run_into<fxcore::CalendarEvents>(runner_, *panel_, QStringLiteral("%1 (%2)").arg(what, zone),
                                   std::move(job),
                                   [this, zone, repeat = std::move(repeat), recording] {
                                     // Set once the rows are in, so both describe what the table
                                     // shows, not a query still running.
                                     shown_zone_ = zone;
                                     repeat_ = repeat;
                                     if (recording && recorder_)
                                       recorder_->finish(*recording, panel_->model().events());
                                   });
}

QTimeZone StreetCalendarView::widget_zone() const {
  // The picker may already name the zone of the next query, so the zone of the shown rows wins;
  // before the first result only the picker has one.
  return zone_named(shown_zone_.isEmpty() ? time_zone() : shown_zone_);
}

void StreetCalendarView::after_cancel() {
  // The cancelled job may still be using the old client on its thread. It keeps that one alive,
  // and the next query gets a client of its own.
  client_ = std::make_shared<brellin::Brellin>(source().query_key());
}

bool StreetCalendarView::refresh() {
  // `run` silently drops a call while a query runs, so the check is made here to report that
  // nothing was started.
  if (!repeat_ || busy())
    return false;
  repeat_();
  return true;
}

}  // namespace fxdesk
