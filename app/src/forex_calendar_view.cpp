/*
 * Fetches Forex Factory periods off the UI thread, shows them in an events panel, and can step,
 * repeat or export them. Each show method remembers its period and then gives run two forms of the
 * same query, one for events and one for a raw table. run starts the first; its completion
 * callback stores the second in shown_ for export_csv and a repeat of the whole call in repeat_
 * for refresh. The remembered period is therefore the one last asked for, while shown_ and repeat_
 * change only when that callback runs.
 */
#include "forex_calendar_view.hpp"

#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "calendar_recorder.hpp"
#include "data_source.hpp"
#include "event_table_model.hpp"
#include "events_panel.hpp"
#include "kelo/file_names.hpp"

namespace fxdesk {
namespace {

// Takes the result by value so that a table can be moved out of it; plain records are wrapped in a
// table, so the export has one type to write.
kelo::RecordTable as_table(kelo::CalendarResult result) {
  if (auto* table = std::get_if<kelo::RecordTable>(&result))
    return std::move(*table);
  return kelo::RecordTable(std::get<kelo::Records>(result));  // a month number out of range
}

// Carries an export's result from the worker to the UI thread. The path is filled in only after
// the file has been written, so it stays empty when an earlier step fails.
struct ExportOutcome {
  QString path;
  QString error;
};

}  // namespace

const QString ForexCalendarView::area_name = QStringLiteral("Forex Factory calendar");

// The table and the exports each get a client and a runner of their own, so an export can run
// beside a table query without two threads sharing one client's settings.
ForexCalendarView::ForexCalendarView(AreaContext context, QWidget* parent)
    : Area(area_name, context, parent),
      client_(std::make_shared<kelo::ForexFactory>(context.source.query_key())),
      export_client_(std::make_shared<kelo::ForexFactory>(context.source.query_key(), 0, false)),
      runner_(add_runner()),
      export_runner_(add_runner()),
      panel_(new EventsPanel(fxcore::EventSource::forex_factory, context.zones, this)),
      week_picker_(new QDateEdit(QDate::currentDate(), this)),
      month_picker_(new QDateEdit(QDate::currentDate(), this)),
      export_button_(new QPushButton(QStringLiteral("Export CSV…"), this)) {
  auto* relative = new QHBoxLayout;
  relative->addWidget(new QLabel(QStringLiteral("Day"), this));
  add_query_button(*relative, runner_, QStringLiteral("Yesterday"), "yesterday",
                   [this] { show_day(-1); });
  add_query_button(*relative, runner_, QStringLiteral("Today"), "today", [this] { show_day(0); });
  add_query_button(*relative, runner_, QStringLiteral("Tomorrow"), "tomorrow",
                   [this] { show_day(1); });
  relative->addSpacing(16);
  relative->addWidget(new QLabel(QStringLiteral("Week"), this));
  add_query_button(*relative, runner_, QStringLiteral("This week"), "thisWeek",
                   [this] { show_week(0); });
  add_query_button(*relative, runner_, QStringLiteral("Next week"), "nextWeek",
                   [this] { show_week(1); });
  relative->addSpacing(16);
  relative->addWidget(new QLabel(QStringLiteral("Month"), this));
  add_query_button(*relative, runner_, QStringLiteral("This month"), "thisMonth",
                   [this] { show_month(0); });
  add_query_button(*relative, runner_, QStringLiteral("Next month"), "nextMonth",
                   [this] { show_month(1); });
  relative->addStretch(1);

  week_picker_->setCalendarPopup(true);
  week_picker_->setDisplayFormat(QStringLiteral("ddd d MMM yyyy"));
  week_picker_->setObjectName(QStringLiteral("weekPicker"));
  month_picker_->setCalendarPopup(true);
  month_picker_->setDisplayFormat(QStringLiteral("MMMM yyyy"));
  month_picker_->setObjectName(QStringLiteral("monthPicker"));
  export_button_->setObjectName(QStringLiteral("exportCsv"));
  export_button_->setEnabled(false);
  export_runner_.add_control(export_button_);
  // Repeated after add_control, so the button ends up disabled whatever state the runner leaves it
  // in.
  export_button_->setEnabled(false);  // until a period is shown

  auto* chosen = new QHBoxLayout;
  chosen->addWidget(new QLabel(QStringLiteral("Week of"), this));
  chosen->addWidget(week_picker_);
  // The picker is read at the click, so the query uses the date chosen by then.
  add_query_button(*chosen, runner_, QStringLiteral("Show week"), "showWeek",
                   [this] { show_week_of(week_picker_->date()); });
  chosen->addSpacing(16);
  chosen->addWidget(new QLabel(QStringLiteral("Month"), this));
  chosen->addWidget(month_picker_);
  add_query_button(*chosen, runner_, QStringLiteral("Show month"), "showMonth",
                   [this] { show_month_of(month_picker_->date()); });
  chosen->addStretch(1);
  chosen->addWidget(export_button_);
  connect(export_button_, &QPushButton::clicked, this, &ForexCalendarView::choose_export_folder);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(relative);
  layout->addLayout(chosen);
  layout->addWidget(panel_, 1);
  set_table_panel(*panel_);
}

ForexCalendarView::~ForexCalendarView() = default;

void ForexCalendarView::load() {
  show_week(0);
}

// Must be called before run: once run has started the query the runner is busy and the call would
// be ignored. The busy test mirrors the one in run, so a refused request does not move the period
// that go_period steps from.
void ForexCalendarView::remember_period(QChar kind, QDate anchor) {
  if (runner_.busy())
    return;
  period_kind_ = kind;
  period_anchor_ = anchor;
}

// Steps from the remembered period, not from today; the anchor is invalid, and the answer false,
// until a first period has been asked for.
bool ForexCalendarView::go_period(int step) {
  if (!period_anchor_.isValid() || runner_.busy())
    return false;
  if (period_kind_ == QLatin1Char('d')) {
    // show_day counts from today, so the target date is turned back into a shift. With today the
    // 10th, an anchor on the 9th and a step of -1, the target is the 8th and the shift -2.
    const auto shift = QDate::currentDate().daysTo(period_anchor_.addDays(step));
    show_day(static_cast<int>(shift));
  } else if (period_kind_ == QLatin1Char('w')) {
    show_week_of(period_anchor_.addDays(7L * step));
  } else {
    // addMonths shortens the day where needed, so 31 January plus one gives the last day of
    // February. That does no harm, as only month and year reach the query.
    show_month_of(period_anchor_.addMonths(step));
  }
  return true;
}

// A query that was given up still runs to its end with the client it captured. New clients keep
// the next query from sharing one with that thread; the old ones go when their last job lets go.
void ForexCalendarView::after_cancel() {
  client_ = std::make_shared<kelo::ForexFactory>(source().query_key());
  export_client_ = std::make_shared<kelo::ForexFactory>(source().query_key(), 0, false);
}

bool ForexCalendarView::go_today() {
  if (runner_.busy())
    return false;
  show_day(0);
  return true;
}

void ForexCalendarView::show_day(int shift) {
  const QDate day = QDate::currentDate().addDays(shift);
  remember_period(QLatin1Char('d'), day);
  // Shifts beyond one day come from go_period and are captioned with the date itself.
  const QString what = shift == 1    ? QStringLiteral("Tomorrow")
                       : shift == -1 ? QStringLiteral("Yesterday")
                       : shift == 0  ? QStringLiteral("Today")
                                     : day.toString(QStringLiteral("ddd d MMM yyyy"));
  run(
      what, kelo::daily_label, shift,
      [](const kelo::ForexFactory& client) { return client.get_today_events(); },
      [](const kelo::ForexFactory& client) { return client.get_today(); });
}

// Expects 0 or 1, since every shift but 0 is captioned as next week; go_period reaches other weeks
// through show_week_of.
void ForexCalendarView::show_week(int shift) {
  remember_period(QLatin1Char('w'), QDate::currentDate().addDays(7L * shift));
  run(
      shift == 0 ? QStringLiteral("This week") : QStringLiteral("Next week"), kelo::weekly_label,
      shift, [](const kelo::ForexFactory& client) { return client.get_week_events(); },
      [](const kelo::ForexFactory& client) { return client.get_week(); });
}

void ForexCalendarView::show_month(int shift) {
  remember_period(QLatin1Char('m'), QDate::currentDate().addMonths(shift));
  run(
      shift == 0 ? QStringLiteral("This month") : QStringLiteral("Next month"), kelo::monthly_label,
      shift, [](const kelo::ForexFactory& client) { return client.get_month_events(); },
      [](const kelo::ForexFactory& client) { return client.get_month(); });
}

// The date is absolute, so the shift is 0. The lambdas hold the day by value because they run
// later on another thread, and again for a refresh or an export.
void ForexCalendarView::show_week_of(QDate day) {
  remember_period(QLatin1Char('w'), day);
  run(
      QStringLiteral("Week of %1").arg(day.toString(QStringLiteral("d MMM yyyy"))),
      kelo::weekly_label, 0,
      [day](const kelo::ForexFactory& client) {
        // The client takes month, day, year in that order; all three are numbers, so a swap would
        // still compile.
        return client.get_specific_week_events(day.month(), day.day(), day.year());
      },
      [day](const kelo::ForexFactory& client) {
        return client.get_specific_week(day.month(), day.day(), day.year());
      });
}

void ForexCalendarView::show_month_of(QDate day) {
  remember_period(QLatin1Char('m'), day);
  run(
      day.toString(QStringLiteral("MMMM yyyy")), kelo::monthly_label, 0,
      [day](const kelo::ForexFactory& client) {
        return client.get_specific_month_events(day.month(), day.year());
      },
      [day](const kelo::ForexFactory& client) {
        return client.get_specific_month(day.month(), day.year());
      });
}

void ForexCalendarView::run(const QString& what, std::string_view label, std::int64_t shift,
                            EventsQuery events, TableQuery table) {
  if (runner_.busy())
    return;
  // Copies the queries before they are moved from below, and turns the label into a string because
  // the view may not outlive this call.
  std::function<void()> repeat = [this, what, label = std::string(label), shift, events, table] {
    run(what, label, shift, events, table);
  };
  auto recording = recorder_ ? recorder_->begin(fxcore::EventSource::forex_factory) : nullptr;
  // The settings are copied here on the UI thread, so the worker does not reach into the view. The
  // shared pointer keeps the client alive even if the view goes first.
  std::function<fxcore::CalendarEvents()> query = [client = client_,
                                                   settings = source().client_settings(), shift,
                                                   events = std::move(events), recording] {
    settings.apply_to(*client);
    // Set for every query, zero included, so that a shift from an earlier query does not carry
    // over.
    client->set_shift(shift);
    fxcore::CalendarEvents found = events(*client);
    if (recording)
      recording->save(found);  // on this query's thread, never the UI thread
    return found;
  };
  Shown next{std::string(label), shift, std::move(table)};
  run_into<fxcore::CalendarEvents>(
      runner_, *panel_, what, std::move(query),
      [this, next = std::move(next), repeat = std::move(repeat), recording] {
        // Until this point export and refresh still work on the previous period.
        shown_ = next;
        repeat_ = repeat;
        export_button_->setEnabled(!export_runner_.busy());
        // The recorder is tested again because it may have been unset while the query ran. It gets
        // the model's events, including rows the filters hide.
        if (recording && recorder_)
          recorder_->finish(*recording, panel_->model().events());
      });
}

bool ForexCalendarView::refresh() {
  if (!repeat_ || busy())
    return false;
  repeat_();
  return true;
}

bool ForexCalendarView::export_csv(const std::filesystem::path& folder) {
  if (!shown_.table)
    return false;
  // Holds a copy of shown_, so showing another period meanwhile does not change what is exported.
  std::function<ExportOutcome()> job =
      [client = export_client_, settings = source().client_settings(), shown = shown_, folder] {
        ExportOutcome outcome;
        const QueryReport report = run_reported(area_name, [&] {
          settings.apply_to(*client);
          client->set_shift(shown.shift);
          // Switches to table mode on the export client only, leaving the client behind the events
          // table as it is.
          client->use_json = false;
          const kelo::RecordTable table = as_table(shown.table(*client));
          const std::filesystem::path path = folder / kelo::calendar_file_name(table, shown.label);
          table.write_csv_file(path);
          outcome.path = QString::fromStdString(path.string());
        });
        outcome.error = report.error;
        return outcome;
      };
  return export_runner_.start<ExportOutcome>(
      QStringLiteral("Export"), std::move(job),
      [this](ExportOutcome outcome) { emit export_finished(outcome.path, outcome.error); });
}

void ForexCalendarView::choose_export_folder() {
  const QString folder = QFileDialog::getExistingDirectory(
      this, QStringLiteral("Export the calendar to a folder"), QString());
  if (folder.isEmpty())
    return;
  // Connected before the export starts so that its end cannot be missed, and single-shot so that a
  // later export does not show the same box twice.
  connect(
      this, &ForexCalendarView::export_finished, this,
      [this](const QString& path, const QString& error) {
        if (error.isEmpty())
          QMessageBox::information(this, QStringLiteral("Calendar exported"),
                                   QStringLiteral("Written to %1").arg(path));
        else
          QMessageBox::warning(this, QStringLiteral("Export failed"), error);
      },
      Qt::SingleShotConnection);
  export_csv(folder.toStdString());
}

}  // namespace fxdesk
