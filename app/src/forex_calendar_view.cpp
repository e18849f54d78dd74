#include "forex_calendar_view.hpp"

#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "data_source.hpp"
#include "fetch_pool.hpp"
#include "kelo/file_names.hpp"
#include "query_job.hpp"
#include "record_table_model.hpp"
#include "records_panel.hpp"

namespace fxdesk {
namespace {

kelo::RecordTable as_table(kelo::CalendarResult result) {
  if (auto* table = std::get_if<kelo::RecordTable>(&result))
    return std::move(*table);
  return kelo::RecordTable(std::get<kelo::Records>(result));  // a month number out of range
}

}  // namespace

const QString ForexCalendarView::area_name = QStringLiteral("Forex Factory calendar");

ForexCalendarView::ForexCalendarView(DataSource& source, QWidget* parent)
    : QWidget(parent),
      source_(source),
      client_(std::make_shared<kelo::ForexFactory>(source.query_key(), 0, false)),
      panel_(new RecordsPanel("Currency", {"Date", "Time"}, "Name", this)),
      week_picker_(new QDateEdit(QDate::currentDate(), this)),
      month_picker_(new QDateEdit(QDate::currentDate(), this)),
      export_button_(new QPushButton(QStringLiteral("Export CSV…"), this)) {
  auto add_button = [this](QHBoxLayout* row, const QString& text, const char* name, auto on_click) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, this, on_click);
    row->addWidget(button);
    query_buttons_.push_back(button);
    return button;
  };

  auto* relative = new QHBoxLayout;
  relative->addWidget(new QLabel(QStringLiteral("Day"), this));
  add_button(relative, QStringLiteral("Yesterday"), "yesterday", [this] { show_day(-1); });
  add_button(relative, QStringLiteral("Today"), "today", [this] { show_day(0); });
  add_button(relative, QStringLiteral("Tomorrow"), "tomorrow", [this] { show_day(1); });
  relative->addSpacing(16);
  relative->addWidget(new QLabel(QStringLiteral("Week"), this));
  add_button(relative, QStringLiteral("This week"), "thisWeek", [this] { show_week(0); });
  add_button(relative, QStringLiteral("Next week"), "nextWeek", [this] { show_week(1); });
  relative->addSpacing(16);
  relative->addWidget(new QLabel(QStringLiteral("Month"), this));
  add_button(relative, QStringLiteral("This month"), "thisMonth", [this] { show_month(0); });
  add_button(relative, QStringLiteral("Next month"), "nextMonth", [this] { show_month(1); });
  relative->addStretch(1);

  week_picker_->setCalendarPopup(true);
  week_picker_->setDisplayFormat(QStringLiteral("ddd d MMM yyyy"));
  week_picker_->setObjectName(QStringLiteral("weekPicker"));
  month_picker_->setCalendarPopup(true);
  month_picker_->setDisplayFormat(QStringLiteral("MMMM yyyy"));
  month_picker_->setObjectName(QStringLiteral("monthPicker"));
  export_button_->setObjectName(QStringLiteral("exportCsv"));
  export_button_->setEnabled(false);

  auto* chosen = new QHBoxLayout;
  chosen->addWidget(new QLabel(QStringLiteral("Week of"), this));
  chosen->addWidget(week_picker_);
  add_button(chosen, QStringLiteral("Show week"), "showWeek",
             [this] { show_week_of(week_picker_->date()); });
  chosen->addSpacing(16);
  chosen->addWidget(new QLabel(QStringLiteral("Month"), this));
  chosen->addWidget(month_picker_);
  add_button(chosen, QStringLiteral("Show month"), "showMonth",
             [this] { show_month_of(month_picker_->date()); });
  chosen->addStretch(1);
  chosen->addWidget(export_button_);
  connect(export_button_, &QPushButton::clicked, this, &ForexCalendarView::choose_export_folder);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(relative);
  layout->addLayout(chosen);
  layout->addWidget(panel_, 1);
}

ForexCalendarView::~ForexCalendarView() = default;

void ForexCalendarView::show_day(int shift) {
  const QString what = shift == 1    ? QStringLiteral("Tomorrow")
                       : shift == -1 ? QStringLiteral("Yesterday")
                                     : QStringLiteral("Today");
  run(what, kelo::daily_label, shift,
      [](const kelo::ForexFactory& client) { return client.get_today(); });
}

void ForexCalendarView::show_week(int shift) {
  run(shift == 0 ? QStringLiteral("This week") : QStringLiteral("Next week"), kelo::weekly_label,
      shift, [](const kelo::ForexFactory& client) { return client.get_week(); });
}

void ForexCalendarView::show_month(int shift) {
  run(shift == 0 ? QStringLiteral("This month") : QStringLiteral("Next month"), kelo::monthly_label,
      shift, [](const kelo::ForexFactory& client) { return client.get_month(); });
}

void ForexCalendarView::show_week_of(QDate day) {
  run(QStringLiteral("Week of %1").arg(day.toString(QStringLiteral("d MMM yyyy"))),
      kelo::weekly_label, 0, [day](const kelo::ForexFactory& client) {
        return client.get_specific_week(day.month(), day.day(), day.year());
      });
}

void ForexCalendarView::show_month_of(QDate day) {
  run(day.toString(QStringLiteral("MMMM yyyy")), kelo::monthly_label, 0,
      [day](const kelo::ForexFactory& client) {
        return client.get_specific_month(day.month(), day.year());
      });
}

void ForexCalendarView::run(QString what, std::string_view label, std::int64_t shift,
                            std::function<kelo::CalendarResult(const kelo::ForexFactory&)> query) {
  if (panel_->busy())
    return;  // one query per client object at a time
  panel_->set_busy(what);
  set_queries_enabled(false);

  std::function<QueryOutcome()> job = [client = client_, settings = source_.client_settings(), what,
                                       shift, query = std::move(query)] {
    return run_table_query(area_name, what, [&] {
      settings.apply_to(*client);
      client->set_shift(shift);
      client->use_json = false;
      return as_table(query(*client));
    });
  };
  run_fetch<QueryOutcome>(*this, std::move(job),
                          [this, label = std::string(label)](QueryOutcome outcome) {
                            shown_label_ = label;
                            panel_->show_outcome(std::move(outcome));
                            set_queries_enabled(true);
                            emit query_finished();
                          });
}

std::filesystem::path ForexCalendarView::export_csv(const std::filesystem::path& folder) const {
  const kelo::RecordTable& table = panel_->model().table();
  const std::filesystem::path path = folder / kelo::calendar_file_name(table, shown_label_);
  table.write_csv_file(path);
  return path;
}

void ForexCalendarView::choose_export_folder() {
  const QString folder = QFileDialog::getExistingDirectory(
      this, QStringLiteral("Export the calendar to a folder"), QString());
  if (folder.isEmpty())
    return;
  try {
    const auto path = export_csv(folder.toStdString());
    QMessageBox::information(
        this, QStringLiteral("Calendar exported"),
        QStringLiteral("Written to %1").arg(QString::fromStdString(path.string())));
  } catch (const std::exception& error) {
    QMessageBox::warning(this, QStringLiteral("Export failed"), QString::fromUtf8(error.what()));
  }
}

void ForexCalendarView::set_queries_enabled(bool enabled) {
  for (auto* button : query_buttons_)
    button->setEnabled(enabled);
  export_button_->setEnabled(enabled && !panel_->model().table().empty());
}

}  // namespace fxdesk
