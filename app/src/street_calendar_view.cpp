#include "street_calendar_view.hpp"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data_source.hpp"
#include "fetch_pool.hpp"
#include "query_job.hpp"
#include "records_panel.hpp"

namespace fxdesk {

const QString StreetCalendarView::area_name = QStringLiteral("FX Street calendar");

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

}  // namespace

StreetCalendarView::StreetCalendarView(DataSource& source, QWidget* parent)
    : QWidget(parent),
      source_(source),
      client_(std::make_shared<brellin::Brellin>(source.query_key())),
      panel_(new RecordsPanel("currency", {}, "event", this)),
      zone_picker_(new QComboBox(this)),
      first_picker_(new QDateEdit(QDate::currentDate(), this)),
      last_picker_(new QDateEdit(QDate::currentDate().addDays(6), this)) {
  auto add_button = [this](QHBoxLayout* row, const QString& text, const char* name, auto on_click) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, this, on_click);
    row->addWidget(button);
    query_buttons_.push_back(button);
  };

  auto* periods = new QHBoxLayout;
  add_button(periods, QStringLiteral("Yesterday"), "yesterday", [this] { show_yesterday(); });
  add_button(periods, QStringLiteral("Today"), "today", [this] { show_today(); });
  add_button(periods, QStringLiteral("Tomorrow"), "tomorrow", [this] { show_tomorrow(); });
  add_button(periods, QStringLiteral("Week"), "week", [this] { show_week(); });
  add_button(periods, QStringLiteral("Month"), "month", [this] { show_month(); });
  periods->addStretch(1);
  periods->addWidget(new QLabel(QStringLiteral("Time zone"), this));
  zone_picker_->setObjectName(QStringLiteral("timeZone"));
  zone_picker_->addItems(time_zones);
  zone_picker_->setCurrentText(QStringLiteral("Eastern Standard Time"));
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
  last_picker_->setMinimumDate(first_picker_->date());

  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel(QStringLiteral("From"), this));
  range->addWidget(first_picker_);
  range->addWidget(new QLabel(QStringLiteral("to"), this));
  range->addWidget(last_picker_);
  add_button(range, QStringLiteral("Show range"), "showRange",
             [this] { show_range(first_picker_->date(), last_picker_->date()); });
  range->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(periods);
  layout->addLayout(range);
  layout->addWidget(panel_, 1);
}

StreetCalendarView::~StreetCalendarView() = default;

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
  zone_picker_->setCurrentText(name);
}

QString StreetCalendarView::time_zone() const {
  return zone_picker_->currentText();
}

void StreetCalendarView::run(QString what,
                             std::function<brellin::WidgetEvents(const brellin::Brellin&)> query) {
  if (panel_->busy())
    return;  // one query per client object at a time
  const QString zone = time_zone();
  what = QStringLiteral("%1 (%2)").arg(what, zone);
  panel_->set_busy(what);
  set_queries_enabled(false);

  std::function<QueryOutcome()> job = [client = client_, settings = source_.client_settings(),
                                       zone = zone.toStdString(), what, query = std::move(query)] {
    return run_table_query(area_name, what, [&] {
      settings.apply_to(*client);
      client->set_timezone(zone);
      return kelo::RecordTable(query(*client));
    });
  };
  run_fetch<QueryOutcome>(*this, std::move(job), [this](QueryOutcome outcome) {
    panel_->show_outcome(std::move(outcome));
    set_queries_enabled(true);
    emit query_finished();
  });
}

void StreetCalendarView::set_queries_enabled(bool enabled) {
  for (auto* button : query_buttons_)
    button->setEnabled(enabled);
  zone_picker_->setEnabled(enabled);
}

}  // namespace fxdesk
