/*
 * Implements what the tabs share: a set of query runners and an optional main table. A subclass
 * gets its runners from add_runner and names its table with set_table_panel; theme, saved state
 * and cancelling then reach that table, and skip it while table_panel_ is null. Cancelling goes
 * through the runners first, then lets the subclass, the table and the listeners of query_finished
 * react, in that order.
 */
#include "area.hpp"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>

#include <algorithm>

#include "table_panel.hpp"

namespace fxdesk {

Area::Area(QString title, AreaContext context, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), context_(context) {
  setObjectName(slug());
}

Area::~Area() = default;

QString Area::slug() const {
  QString slug;
  // A run of other characters becomes one hyphen, and none is added at the start: "News (live)"
  // gives "news-live-", whose last hyphen the loop below removes.
  for (const QChar c : title_.toLower()) {
    if (c.isLetterOrNumber())
      slug += c;
    else if (!slug.isEmpty() && !slug.endsWith(QLatin1Char('-')))
      slug += QLatin1Char('-');
  }
  while (slug.endsWith(QLatin1Char('-')))
    slug.chop(1);
  return slug;
}

void Area::add_query_button(QHBoxLayout& row, QueryRunner& runner, const QString& text,
                            const char* name, std::function<void()> on_click) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(QString::fromLatin1(name));
  connect(button, &QPushButton::clicked, this, std::move(on_click));
  row.addWidget(button);
  runner.add_control(button);
}

void Area::set_table_panel(TablePanel& panel) {
  table_panel_ = &panel;
  connect(&panel, &TablePanel::cancel_requested, this, &Area::cancel);
}

void Area::set_theme(const Theme& theme) {
  if (table_panel_ != nullptr)
    table_panel_->set_theme(theme);
}

void Area::save_state(QSettings& settings) const {
  if (table_panel_ != nullptr)
    table_panel_->save_state(settings);
}

void Area::restore_state(QSettings& settings) {
  if (table_panel_ != nullptr)
    table_panel_->restore_state(settings);
}

void Area::prepare_screenshot() {}

bool Area::cancel() {
  bool stopped = false;
  // abandon() stands left of ||, so it is called on every runner; the other way round, the first
  // one stopped would short-circuit the rest.
  for (QueryRunner* runner : runners_)
    stopped = runner->abandon() || stopped;
  if (!stopped)
    return false;
  // This comes before query_finished, so that a listener starting a new query already meets the
  // fresh client objects.
  after_cancel();
  if (table_panel_ != nullptr)
    table_panel_->show_cancelled();
  emit query_finished();
  return true;
}

bool Area::go_period(int /*step*/) {
  return false;
}

bool Area::go_today() {
  return false;
}

bool Area::busy() const {
  return std::any_of(runners_.begin(), runners_.end(),
                     [](const QueryRunner* runner) { return runner->busy(); });
}

QueryRunner& Area::add_runner() {
  runners_.push_back(new QueryRunner(this));
  return *runners_.back();
}

}  // namespace fxdesk
