/*
 * Connects the two calendars to the event store, the change log, the alerts, the release
 * refreshers and the history pane, and builds the docks, toolbar and status label that show them.
 * Both calendars share one recorder, whose listener passes the shown events first to the alert
 * center and then to the refresher of the source they came from; that refresher can call its
 * calendar's refresh, which brings new results round the same path. One clock times the alerts,
 * the refreshers and the demo history. The store pointer is null after a failed open, so the code
 * that reads from the store checks it first.
 */
#include "release_tracking.hpp"

#include <QAction>
#include <QDateTime>
#include <QDockWidget>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTimeZone>
#include <QToolBar>

#include <algorithm>
#include <exception>

#include "alert_banner.hpp"
#include "alert_center.hpp"
#include "alert_history_panel.hpp"
#include "alert_settings_dialog.hpp"
#include "calendar_recorder.hpp"
#include "change_log.hpp"
#include "change_mark_delegate.hpp"
#include "changes_panel.hpp"
#include "data_source.hpp"
#include "demo_history.hpp"
#include "display_zones.hpp"
#include "eliding_label.hpp"
#include "event_table_model.hpp"
#include "events_panel.hpp"
#include "fetch_pool.hpp"
#include "forex_calendar_view.hpp"
#include "fxstore/store_address.hpp"
#include "history_pane.hpp"
#include "kelo/calendar_events.hpp"
#include "record_filter_proxy.hpp"
#include "release_instant.hpp"
#include "release_refresher.hpp"
#include "street_calendar_view.hpp"
#include "theme.hpp"
#include "window_store.hpp"

namespace fxdesk {
namespace {

using namespace std::chrono;

const QString area_name = QStringLiteral("Event store");
// The two keys name saved choices: renaming one loses the trader's setting and brings back the
// default, which is on for refreshing and off for sound.
const QString refresh_key = QStringLiteral("refresh/atReleaseTimes");
const QString sound_key = QStringLiteral("alerts/sound");

// Rounds down to whole seconds, so 14:29:59.9 counts as 14:29:59 and a release at 14:30:00 is not
// reached early.
sys_seconds system_now() {
  return floor<seconds>(system_clock::now());
}

// The window's settings file, shared with the window's own settings.
std::unique_ptr<QSettings> settings_file() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("fxdesk"), QStringLiteral("fxdesk"));
}

// The row of the events model under the panel's proxy.
const fxcore::CalendarEvent* event_at(EventsPanel& panel, const QModelIndex& shown) {
  // The view's row is a proxy row, which sorting and filtering can make differ from the model's
  // row: the first row shown may be the sixth event. The result points into the model's own list,
  // so use it at once and don't keep it across a change of the events; it is null when no row is
  // current.
  if (!shown.isValid())
    return nullptr;
  const int row = panel.proxy().mapToSource(shown).row();
  const auto& events = panel.model().events();
  if (row < 0 || static_cast<std::size_t>(row) >= events.size())
    return nullptr;
  return &events[static_cast<std::size_t>(row)];
}

// The key of each row of a calendar's events model, for the change markers.
ChangeMarkDelegate::KeyOfRow keys_of(EventsPanel& panel) {
  // The row is used directly as an index into the model's events, so callers must pass a model
  // row, not a row of the sorted view. A row outside the list gives an empty key. The panel is
  // held by reference and must outlive the function.
  return [&panel](int row) -> std::string {
    const auto& events = panel.model().events();
    if (row < 0 || static_cast<std::size_t>(row) >= events.size())
      return {};
    return fxcore::event_key(events[static_cast<std::size_t>(row)]);
  };
}

// The window owns the dock and the dock takes over the content, so the raw pointers held by the
// class need no delete. The object name is what Qt's saved window state uses to find a dock again,
// so it must stay unique and unchanged. Floating is left out of the features, so the dock can be
// moved and closed but not detached.
QDockWidget* dock(QMainWindow& window, const QString& title, const char* name, QWidget* content) {
  auto* dock = new QDockWidget(title, &window);
  dock->setObjectName(QString::fromLatin1(name));
  dock->setWidget(content);
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  return dock;
}

}  // namespace

// Members are initialised in the order the header declares them, and some depend on it: the change
// log calls the clock for its starting time, and each dock wraps a panel made just before it.
// Members set to null here need the store, the settings or other objects first and are created in
// the body.
ReleaseTracking::ReleaseTracking(QMainWindow& window, DataSource& source, DisplayZones& zones,
                                 ForexCalendarView& forex, StreetCalendarView& street,
                                 ReleaseTrackingOptions options)
    : QObject(&window),
      window_(window),
      source_(source),
      zones_(zones),
      forex_(forex),
      street_(street),
      clock_(options.clock ? std::move(options.clock) : system_now),
      settings_(settings_file()),
      log_(new ChangeLog(QDateTime::fromSecsSinceEpoch(clock_().time_since_epoch().count()), this)),
      recorder_(nullptr),
      changes_panel_(new ChangesPanel(*log_)),
      changes_dock_(dock(window, ChangesPanel::title, "changesDock", changes_panel_)),
      history_(new HistoryPane),
      history_dock_(dock(window, HistoryPane::title, "historyDock", history_)),
      banner_(new AlertBanner(&window)),
      alerts_(nullptr),
      alert_history_(new AlertHistoryPanel),
      alert_history_dock_(
          dock(window, AlertHistoryPanel::title, "alertHistoryDock", alert_history_)),
      forex_refresher_(nullptr),
      street_refresher_(nullptr),
      refresh_action_(nullptr),
      status_(new ElidingLabel(&window)) {
  open_store(options.store_path.empty() ? WindowStore::default_path() : options.store_path);
  // The recorder is given the store, so the store must be opened before this; it may be null here
  // if opening failed.
  recorder_ = new CalendarRecorder(store_, *log_, this);
  connect(recorder_, &CalendarRecorder::store_failed, this,
          [this](const QString& line) { emit message(area_name, line); });

  // Forex Factory pages write times in the page zone; FX Street rows come in the widget's zone.
  const auto forex_release = [this](const fxcore::CalendarEvent& event) {
    return release_instant(event, zones_.page_zone());
  };
  const auto street_release = [this](const fxcore::CalendarEvent& event) {
    return release_instant(event, street_.widget_zone());
  };
  // The alert center watches events of both calendars, so its conversion picks the zone by each
  // event's source. The refreshers below serve one calendar each and get that calendar's
  // conversion directly.
  alerts_ = new AlertCenter(
      clock_,
      [forex_release, street_release](const fxcore::CalendarEvent& event) {
        return event.source == fxcore::EventSource::fx_street ? street_release(event)
                                                              : forex_release(event);
      },
      *settings_, *banner_, this);
  // The time an alert names is in the display zone, like the tables'.
  alerts_->set_time_text([this](sys_seconds at) {
    // Both the hour and the abbreviation are worked out for the alert's own moment, so daylight
    // saving is respected: 13:30 UTC reads 15:30 in Berlin in July but 14:30 in January.
    const QTimeZone zone = zones_.display_zone();
    const QDateTime shown = QDateTime::fromSecsSinceEpoch(at.time_since_epoch().count(), zone);
    return (shown.toString(QStringLiteral("HH:mm ")) + zone.abbreviation(shown)).toStdString();
  });
  alerts_->set_sound(settings_->value(sound_key, false).toBool());
  connect(alerts_, &AlertCenter::alerted, this, [this](const QString& title, const QString& text) {
    alert_history_->add(
        QDateTime::fromSecsSinceEpoch(clock_().time_since_epoch().count(), zones_.display_zone()),
        title, text);
  });
  forex_refresher_ = new ReleaseRefresher(
      clock_, forex_release, [this] { return forex_.refresh(); }, this);
  street_refresher_ = new ReleaseRefresher(
      clock_, street_release, [this] { return street_.refresh(); }, this);
  const bool refresh_on = settings_->value(refresh_key, true).toBool();
  // The refreshers are switched directly because `set_refresh_at_release` also uses the toolbar
  // action, which is still null at this point.
  forex_refresher_->set_enabled(refresh_on);
  street_refresher_->set_enabled(refresh_on);
  // The listener is set before the calendars get the recorder, so their first recorded result
  // already reaches the alerts and the refresher.
  recorder_->set_shown_listener(
      [this](fxcore::EventSource source, const fxcore::CalendarEvents& shown) {
        alerts_->watch(shown);
        refresher(source).shown(shown);
      });
  forex_.set_recorder(recorder_);
  street_.set_recorder(recorder_);

  new ChangeMarkDelegate(*log_, keys_of(forex_.panel()), forex_.panel().table_view());
  new ChangeMarkDelegate(*log_, keys_of(street_.panel()), street_.panel().table_view());
  follow_selection(forex_.panel());
  follow_selection(street_.panel());

  window.addDockWidget(Qt::BottomDockWidgetArea, changes_dock_);
  // The messages dock is looked up by its object name, so the window must have created it before
  // this object. Without it the changes dock simply keeps its own place in the bottom area.
  if (auto* messages = window.findChild<QDockWidget*>(QStringLiteral("messageDock")))
    window.tabifyDockWidget(messages, changes_dock_);
  window.addDockWidget(Qt::BottomDockWidgetArea, alert_history_dock_);
  window.tabifyDockWidget(changes_dock_, alert_history_dock_);
  // Tabbed docks share one place, so the changes dock is brought to the front of the group
  // explicitly.
  changes_dock_->raise();
  window.addDockWidget(Qt::RightDockWidgetArea, history_dock_);
  // Wide enough for the chart's numbers and the table's figures.
  window.resizeDocks({history_dock_}, {430}, Qt::Horizontal);
  history_dock_->hide();
  // The banner takes the main window's menu slot, above the toolbars and docks. Setting another
  // menu bar or menu widget on the window later would replace it.
  window.setMenuWidget(banner_);

  auto* toolbar = window.addToolBar(QStringLiteral("Releases"));
  toolbar->setObjectName(QStringLiteral("releasesToolbar"));
  toolbar->setMovable(false);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolbar->addAction(changes_dock_->toggleViewAction());
  toolbar->addAction(history_dock_->toggleViewAction());
  refresh_action_ = toolbar->addAction(QStringLiteral("Refresh at release times"));
  refresh_action_->setObjectName(QStringLiteral("refreshAtRelease"));
  refresh_action_->setCheckable(true);
  // Set before the connection below, so restoring the saved choice does not write it back to the
  // settings.
  refresh_action_->setChecked(refresh_on);
  connect(refresh_action_, &QAction::toggled, this, &ReleaseTracking::set_refresh_at_release);
  QAction* alert_settings = toolbar->addAction(QStringLiteral("Alerts…"));
  alert_settings->setObjectName(QStringLiteral("alertSettings"));
  QAction* sound = toolbar->addAction(QStringLiteral("Sound on alerts"));
  sound->setObjectName(QStringLiteral("alertSound"));
  sound->setCheckable(true);
  sound->setChecked(alerts_->sound());
  // Removing the action only takes it off the toolbar: it stays the toolbar's child, so it still
  // exists and can be found by its object name.
  toolbar->removeAction(sound);  // offered in the Tools menu only
  connect(sound, &QAction::toggled, this, [this](bool on) {
    alerts_->set_sound(on);
    settings_->setValue(sound_key, on);
  });
  connect(alert_settings, &QAction::triggered, this, &ReleaseTracking::open_alert_settings);

  status_->setObjectName(QStringLiteral("releaseStatus"));
  window.statusBar()->addPermanentWidget(status_);
  connect(log_, &ChangeLog::changed, this, &ReleaseTracking::update_status);
  connect(forex_refresher_, &ReleaseRefresher::status_changed, this,
          &ReleaseTracking::update_status);
  connect(street_refresher_, &ReleaseRefresher::status_changed, this,
          &ReleaseTracking::update_status);
  // The signals above only report later changes, so the label gets its first text here.
  update_status();
  // Once the window has put its saved source in force.
  QMetaObject::invokeMethod(
      this, [this] { fill_demo_history_if_needed(); }, Qt::QueuedConnection);
}

// Defined here, where `QSettings` is a complete type: the header only declares it, and the
// `unique_ptr` member needs the full type to delete it.
ReleaseTracking::~ReleaseTracking() = default;

// Opens the store at `path` and leaves either a store and no problem text, or a null store and the
// reason. The path goes into messages only in its shown form. A store that opened may still have a
// line to report, when it had to be repaired.
void ReleaseTracking::open_store(const std::filesystem::path& path) {
  const std::string shown = fxstore::shown_address(path.native());
  QString line;
  store_problem_.clear();
  try {
    // The old store is let go only once the new one has been built. If building throws, the
    // handler drops the old one too, so releases don't go on into a store the trader has left.
    store_ = std::make_shared<WindowStore>(path);
    if (const auto repair = store_->repair())
      line = QString::fromStdString(fxstore::describe(*repair, shown));
  } catch (const std::exception& failure) {
    store_.reset();
    store_problem_ = std::string("The event store could not be opened: ") + failure.what();
    line = QString::fromStdString(store_problem_);
  }
  if (line.isEmpty())
    return;
  // Queued: the window hears `message` once this object is built.
  QMetaObject::invokeMethod(
      this, [this, line] { emit message(area_name, line); }, Qt::QueuedConnection);
}

// The recorder is given the new pointer even when it is null, so it does not hold on to the
// previous store. The confirmation is sent only when the store opened; after a failure the reason
// comes from `open_store`.
void ReleaseTracking::use_store(const std::filesystem::path& path) {
  open_store(path);
  recorder_->set_store(store_);
  if (store_)
    emit message(area_name,
                 QStringLiteral("Releases are now kept in %1.")
                     .arg(QString::fromStdString(fxstore::shown_address(path.native()))));
  fill_demo_history_if_needed();
}

// Gives either facts or a reason, never an exception: the reason is the stored opening problem
// when there is no store, or the read error when reading the facts fails.
StoreFacts ReleaseTracking::store_facts() const {
  if (!store_)
    return {{}, store_problem_};
  try {
    return {store_->facts(), {}};
  } catch (const std::exception& failure) {
    return {{}, std::string("The event store cannot be read: ") + failure.what()};
  }
}

ReleaseRefresher& ReleaseTracking::refresher(fxcore::EventSource source) noexcept {
  return source == fxcore::EventSource::fx_street ? *street_refresher_ : *forex_refresher_;
}

QString ReleaseTracking::status_text() const {
  return status_->text();
}

// Also called by the action's own toggled signal. If the action is off and code passes true,
// `setChecked` calls this method again with true; the action then matches and the recursion ends.
// Without the comparison's result changing the action, the toolbar would show the old choice.
void ReleaseTracking::set_refresh_at_release(bool on) {
  settings_->setValue(refresh_key, on);
  forex_refresher_->set_enabled(on);
  street_refresher_->set_enabled(on);
  if (refresh_action_->isChecked() != on)
    refresh_action_->setChecked(on);
}

void ReleaseTracking::follow_selection(EventsPanel& panel) {
  // The connection is to the table's present selection model. Qt makes a new one when a view gets
  // another model, so the panel's model must be set before this and a later swap would need a new
  // connection. When no row is current, the history shown last stays.
  connect(panel.table_view().selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, &panel](const QModelIndex& current) {
            if (const fxcore::CalendarEvent* event = event_at(panel, current))
              show_history_of(*event);
          });
}

// The pane is shown in every case: with no store, or after a failed read, it gets the heading and
// an empty list, and a failed read also sends a message.
void ReleaseTracking::show_history_of(const fxcore::CalendarEvent& event) {
  const QString heading = QString::fromStdString(event.currency + ' ' + event.name);
  std::vector<fxstore::StoredEvent> releases;
  if (store_) {
    try {
      releases = store_->history(event.source, event.currency, event.name);
    } catch (const std::exception& failure) {
      emit message(area_name, QStringLiteral("The history of %1 could not be read: %2")
                                  .arg(heading, QString::fromUtf8(failure.what())));
    }
  }
  // Two zones are passed on: the one the source writes its times in, and the one the trader reads
  // them in.
  const QTimeZone written_in =
      event.source == fxcore::EventSource::fx_street ? street_.widget_zone() : zones_.page_zone();
  history_->show_history(heading, releases, written_in, zones_.display_zone());
  history_dock_->show();
  history_dock_->raise();
}

void ReleaseTracking::set_theme(const Theme& theme) {
  history_->set_theme(theme);
  banner_->set_theme(theme);
}

void ReleaseTracking::fill_demo_history_if_needed() {
  if (!store_ || source_.settings().kind != SourceKind::demo)
    return;
  const year_month_day today = kelo::local_today();
  // The job holds its own share of the store, so `use_store` can replace the member while the job
  // runs. The dates are taken before it starts, and a failure comes back as text, with an empty
  // string for success.
  std::function<QString()> job = [store = store_, today, now = clock_()] {
    try {
      fill_demo_history(*store, today, now);
      return QString();
    } catch (const std::exception& failure) {
      return QString::fromUtf8(failure.what());
    }
  };
  // `history_filled` is sent after a failure as well, following the message. The early return
  // above sends nothing.
  run_fetch<QString>(*this, std::move(job), [this](QString error) {
    if (!error.isEmpty())
      emit message(area_name,
                   QStringLiteral("The demo history could not be stored: %1").arg(error));
    emit history_filled();
  });
}

void ReleaseTracking::open_alert_settings() {
  // The dialog starts from the current rule, which is replaced only on OK; Cancel leaves it as it
  // was.
  AlertSettingsDialog dialog(alerts_->rule(), &window_);
  if (dialog.exec() == QDialog::Accepted)
    alerts_->set_rule(dialog.rule());
}

void ReleaseTracking::update_status() {
  QStringList parts{log_->summary()};
  std::optional<sys_seconds> next;
  // Takes the earlier of the two refresh times, skipping a refresher that has none: 14:32:20 and
  // 14:30:10 give 14:30:10. With neither, the line shows only the summary of changes.
  for (const ReleaseRefresher* refresher : {forex_refresher_, street_refresher_})
    if (const auto at = refresher->next_refresh())
      next = next ? std::min(*next, *at) : *at;
  if (next)
    parts << QStringLiteral("Next refresh %1")
                 .arg(QDateTime::fromSecsSinceEpoch(next->time_since_epoch().count())
                          .toLocalTime()
                          .toString(QStringLiteral("HH:mm:ss")));
  status_->set_text(parts.join(QStringLiteral(" · ")));
}

}  // namespace fxdesk
