/*
 * Builds the main window and ties together the data source, the area tabs, the glance strip, the
 * message panel, release tracking and the saved settings. Construction order matters: messages
 * need the panel and `apply_source` needs `tracking_`, so the settings are restored only after
 * both exist. Choices from the Settings dialog pass through `apply_choices`, which may throw, and
 * are saved once it returns. At start a remembered key is fetched from the keyring, and loading
 * waits for that answer. `area_list_` runs parallel to the tabs, so a tab's index finds its area.
 */
#include "main_window.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTime>
#include <QTimeZone>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "both_sources_view.hpp"
#include "display_zones.hpp"
#include "eliding_label.hpp"
#include "events_panel.hpp"
#include "forex_calendar_view.hpp"
#include "glance_strip.hpp"
#include "key_store.hpp"
#include "message_relay.hpp"
#include "news_view.hpp"
#include "release_tracking.hpp"
#include "settings_dialog.hpp"
#include "street_calendar_view.hpp"
#include "window_store.hpp"

namespace fxdesk {
namespace {

// Qt keeps application fonts for the whole process: register the bundled one once.
const QString& bundled_font_family() {
  static const QString family = load_bundled_font();
  return family;
}

// How many lines the message panel keeps; older ones scroll away.
constexpr int message_panel_lines = 2000;

}  // namespace

MainWindow::MainWindow(WindowOptions options)
    : source_(std::make_unique<DataSource>(options.demo_clock)),
      options_(options),
      zones_(new DisplayZones(this)),
      keys_(new KeyStore(this)),
      relay_(new MessageRelay(this)),
      areas_(new QTabWidget(this)),
      forex_calendar_(add_area<ForexCalendarView>()),
      street_calendar_(add_area<StreetCalendarView>()),
      news_(add_area<NewsView>()),
      both_sources_(add_area<BothSourcesView>()),
      message_dock_(new QDockWidget(QStringLiteral("Messages"), this)),
      message_panel_(new QPlainTextEdit(message_dock_)),
      source_label_(new ElidingLabel(this)),
      warnings_button_(new QToolButton(this)),
      dark_action_(nullptr),
      theme_mode_(options.theme) {
  source_->set_message_listener(relay_->listener());
  setWindowTitle(QStringLiteral("FX Desk — economic calendars and market news"));
  resize(1280, 720);  // fits a 1,366 × 768 laptop screen with its panel

  areas_->setDocumentMode(true);
  auto* centre = new QWidget(this);
  auto* stack = new QVBoxLayout(centre);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  glance_ = new GlanceStrip(*zones_, centre);
  stack->addWidget(glance_);
  stack->addWidget(areas_, 1);
  setCentralWidget(centre);
  // The strip's releases come from the calendar tab last opened.
  glance_->follow(forex_calendar_->panel());
  // Connected after the tabs exist, so the first calendar is followed through the call above.
  // Opening a tab that is neither calendar leaves the strip with the calendar it had; an index of
  // −1 means there is no current tab.
  connect(areas_, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab >= 0 && area_list_[static_cast<std::size_t>(tab)] == street_calendar_)
      glance_->follow(street_calendar_->panel());
    else if (tab >= 0 && area_list_[static_cast<std::size_t>(tab)] == forex_calendar_)
      glance_->follow(forex_calendar_->panel());
  });

  message_panel_->setObjectName(QStringLiteral("messagePanel"));
  message_panel_->setReadOnly(true);
  message_panel_->setMaximumBlockCount(message_panel_lines);
  message_panel_->setPlaceholderText(QStringLiteral("Messages from the data sources appear here."));
  // `saveState` and `restoreState` identify docks and toolbars by object name; renaming this dock
  // or the toolbar below would lose its saved place.
  message_dock_->setObjectName(QStringLiteral("messageDock"));
  message_dock_->setWidget(message_panel_);
  message_dock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  addDockWidget(Qt::BottomDockWidgetArea, message_dock_);
  resizeDocks({message_dock_}, {110}, Qt::Vertical);

  auto* toolbar = addToolBar(QStringLiteral("Main"));
  toolbar->setObjectName(QStringLiteral("mainToolbar"));
  toolbar->setMovable(false);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QAction* settings = toolbar->addAction(QStringLiteral("Settings…"));
  connect(settings, &QAction::triggered, this, &MainWindow::open_settings);
  QAction* reload = toolbar->addAction(QStringLiteral("Reload all"));
  connect(reload, &QAction::triggered, this, &MainWindow::load_all);
  dark_action_ = toolbar->addAction(QStringLiteral("Dark theme"));
  dark_action_->setCheckable(true);
  // Checked before `toggled` is connected, so that setting the initial state does not run
  // `set_theme` on a half-built window.
  dark_action_->setChecked(theme_mode_ == ThemeMode::dark);
  connect(dark_action_, &QAction::toggled, this,
          [this](bool on) { set_theme(on ? ThemeMode::dark : ThemeMode::light); });
  toolbar->addAction(message_dock_->toggleViewAction());

  source_label_->setObjectName(QStringLiteral("areaStatus"));
  warnings_button_->setObjectName(QStringLiteral("startupWarnings"));
  warnings_button_->setAutoRaise(true);
  warnings_button_->hide();
  connect(warnings_button_, &QToolButton::clicked, this, [this] {
    message_dock_->show();
    message_dock_->raise();
  });
  statusBar()->addPermanentWidget(warnings_button_);
  statusBar()->addPermanentWidget(source_label_);
  update_source_label();
  statusBar()->setSizeGripEnabled(true);

  // The libraries' lines go to the Messages panel only: a query's failure is on its area's
  // status line, and notes about single rows (a tentative time) are no news for the status bar.
  connect(relay_, &MessageRelay::message, this,
          [this](const QString& area, const QString& line) { add_message(area, line, false); });
  // Has to follow the creation of the message panel, because a refused address is reported through
  // `add_message`.
  if (options.remember_settings)
    store_address_ = saved_store_address();
  // A path given in the options wins over the saved address. It does not change `store_address_`,
  // which is what `save_settings` writes back.
  if (options.tracking.store_path.empty())
    options.tracking.store_path = WindowStore::path_of(store_address_);
  // Created before `restore_settings` runs, because that can reach `apply_source`, which calls
  // into `tracking_`.
  tracking_ = new ReleaseTracking(*this, *source_, *zones_, *forex_calendar_, *street_calendar_,
                                  options.tracking);
  connect(tracking_, &ReleaseTracking::message, this,
          [this](const QString& area, const QString& line) { add_message(area, line); });
  build_menus();

  // Restoring comes before `set_theme`, since it can change `theme_mode_`. A true result means a
  // service with a remembered key: loading then starts from the keyring's answer, so that the
  // first queries can carry the key.
  const bool waits_for_key = options.remember_settings && restore_settings();
  set_theme(theme_mode_);
  show_startup_warnings(options.startup_warnings);
  if (waits_for_key)
    read_stored_key(options.load_on_start);
  else if (options.load_on_start)
    load_all();
}

MainWindow::~MainWindow() = default;

void MainWindow::name_application() {
  // The settings file does not depend on these names: `settings_file` passes its own.
  QApplication::setApplicationName(QStringLiteral("FX Desk"));
  QApplication::setOrganizationName(QStringLiteral("fxdesk"));
}

// Tab and list grow together, which keeps an index pointing at the same area in both. The tab
// handler, `save_settings` and `restore_settings` count on this, so an area must not be added to
// one alone.
void MainWindow::register_area(Area* area) {
  areas_->addTab(area, area->title());
  area_list_.push_back(area);
}

QString MainWindow::messages() const {
  return message_panel_->toPlainText();
}

// If the source throws on these settings, the label and the demo history are left as they were.
// `open_settings` and `restore_settings` catch `std::invalid_argument` coming from here.
void MainWindow::apply_source(const SourceSettings& settings) {
  source_->apply(settings);
  update_source_label();
  tracking_->fill_demo_history_if_needed();
}

void MainWindow::set_theme(ThemeMode mode) {
  theme_mode_ = mode;
  const Theme theme = Theme::of(mode);
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
    apply_theme(*application, theme, bundled_font_family());
  if (tracking_ != nullptr)
    tracking_->set_theme(theme);
  if (dark_action_ != nullptr) {
    // Without the blocker, setting the check mark could emit `toggled` and enter `set_theme` a
    // second time.
    const QSignalBlocker quiet(dark_action_);
    dark_action_->setChecked(mode == ThemeMode::dark);
  }
  for (Area* area : area_list_)
    area->set_theme(theme);
  if (glance_ != nullptr)
    glance_->set_theme(theme);
}

void MainWindow::load_all() {
  for (Area* area : area_list_)
    area->load();
}

void MainWindow::add_message(const QString& area, const QString& line, bool on_status_bar) {
  const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
  const QString from = area.isEmpty() ? QString() : area + QStringLiteral(": ");
  // `arg` with three strings fills the places in one pass, so a "%1" inside a message is printed
  // as it is. An area "News" gives "14:02:05  News: " before the text; with no area the text
  // follows the time directly.
  message_panel_->appendPlainText(QStringLiteral("%1  %2%3").arg(time, from, line));
  // The status bar drops the line after 15,000 ms, or 15 seconds, while the panel keeps it.
  if (on_status_bar)
    statusBar()->showMessage(from + line, 15'000);
}

void MainWindow::show_startup_warnings(const QString& warnings) {
  // Trimming first keeps a trailing newline from counting as a warning: two lines that end in a
  // newline still give "2 start-up warnings".
  const QString text = warnings.trimmed();
  if (text.isEmpty())
    return;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (const QString& line : lines)
    message_panel_->appendPlainText(QStringLiteral("Start-up: %1").arg(line));
  warnings_button_->setText(lines.size() == 1
                                ? QStringLiteral("1 start-up warning")
                                : QStringLiteral("%1 start-up warnings").arg(lines.size()));
  warnings_button_->setToolTip(text);
  warnings_button_->show();
}

std::unique_ptr<SettingsDialog> MainWindow::settings_dialog(QWidget* parent) {
  return std::make_unique<SettingsDialog>(choices(), tracking_->store_facts(), *keys_, parent);
}

void MainWindow::open_settings() {
  const auto dialog = settings_dialog(this);
  // After refused choices the same dialog object is run again, until its choices are applied or it
  // is cancelled. `save_settings` follows `apply_choices`, so an exception skips the saving.
  while (dialog->exec() == QDialog::Accepted) {
    try {
      apply_choices(dialog->choices());
      save_settings();
      return;
    } catch (const std::invalid_argument& error) {
      QMessageBox::warning(this, QStringLiteral("Settings"), QString::fromUtf8(error.what()));
    }
  }
}

void MainWindow::update_source_label() {
  source_label_->set_text(source_->describe());
}

}  // namespace fxdesk

namespace fxdesk {
namespace {

// The window's settings file: $XDG_CONFIG_HOME/fxdesk/fxdesk.ini. It never holds the key.
std::unique_ptr<QSettings> settings_file() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("fxdesk"), QStringLiteral("fxdesk"));
}

// The slug ties an area to its saved state: after a change of slug, what was saved under the old
// one is no longer found.
QString area_group(const Area& area) {
  return QStringLiteral("areas/") + area.slug();
}

const QString store_address_key = QStringLiteral("store/address");

}  // namespace

WindowChoices MainWindow::choices() const {
  WindowChoices choices;
  choices.source = source_->settings();
  choices.remember_key = remember_key_;
  choices.page_zone = zones_->page_zone().id();
  choices.display_zone = zones_->display_zone().id();
  choices.store_address = store_address_;
  return choices;
}

void MainWindow::apply_choices(const WindowChoices& choices) {
  const bool new_store = choices.store_address != store_address_;
  if (new_store) {
    // Checked before anything is applied, so a refused store address leaves the source, the zones
    // and the key as they were.
    if (const auto refusal = WindowStore::refusal_of(choices.store_address))
      throw std::invalid_argument(*refusal);
  }
  apply_source(choices.source);
  zones_->set_page_zone(QTimeZone(choices.page_zone));
  zones_->set_display_zone(QTimeZone(choices.display_zone));
  const bool was_remembered = remember_key_;
  // A key is remembered only for the service. Switching to the demo therefore counts as no longer
  // remembering, and a key stored earlier is removed below.
  remember_key_ = choices.remember_key && choices.source.kind == SourceKind::service;
  if (remember_key_) {
    // The answer comes later, when `open_settings` has already saved `remember_key_` as true. On
    // failure the flag is set back here, and the next save, such as the one on closing, writes
    // false.
    keys_->store(QString::fromStdString(choices.source.api_key),
                 [this](const KeyStore::Answer& answer) {
                   if (answer.ok)
                     return;
                   remember_key_ = false;
                   add_message(QString(), QStringLiteral("The key could not be stored in the "
                                                         "keyring (%1): it stays in memory only.")
                                              .arg(answer.reason));
                 });
  } else if (was_remembered) {
    // Asked only when a key was being remembered until now, so a window that never kept one does
    // not turn to the keyring.
    keys_->forget([this](const KeyStore::Answer& answer) {
      if (!answer.ok)
        add_message(QString(), QStringLiteral("The key could not be removed from the keyring (%1).")
                                   .arg(answer.reason));
    });
  }
  // The store is switched last, so an exception from `apply_source` leaves the old one in use.
  if (new_store) {
    store_address_ = choices.store_address;
    tracking_->use_store(WindowStore::path_of(store_address_));
  }
}

void MainWindow::save_settings() {
  // The constructor reads the file under the same condition, so a window without
  // `remember_settings` neither uses nor changes the saved settings.
  if (!options_.remember_settings)
    return;
  const auto settings = settings_file();
  const SourceSettings& source = source_->settings();
  settings->setValue(QStringLiteral("source/kind"), source.kind == SourceKind::service
                                                        ? QStringLiteral("service")
                                                        : QStringLiteral("demo"));
  settings->setValue(QStringLiteral("source/address"),
                     QString::fromStdString(source.service_address));
  settings->setValue(QStringLiteral("source/remember_key"), remember_key_);
  settings->setValue(QStringLiteral("theme"), theme_mode_ == ThemeMode::dark
                                                  ? QStringLiteral("dark")
                                                  : QStringLiteral("light"));
  settings->setValue(QStringLiteral("zones/page"), QString::fromUtf8(zones_->page_zone().id()));
  settings->setValue(QStringLiteral("zones/display"),
                     QString::fromUtf8(zones_->display_zone().id()));
  settings->setValue(store_address_key, QString::fromStdString(store_address_));
  // The slug is saved rather than the index, so the same area is found again after tabs are added
  // or reordered.
  if (const int tab = areas_->currentIndex(); tab >= 0)
    settings->setValue(QStringLiteral("window/tab"), area_list_[std::size_t(tab)]->slug());
  settings->setValue(QStringLiteral("window/geometry"), saveGeometry());
  settings->setValue(QStringLiteral("window/state"), saveState());
  for (const Area* area : area_list_) {
    // The group prefixes the keys an area writes, so two areas can use the same key names.
    // `restore_settings` has to open the same group to find them.
    settings->beginGroup(area_group(*area));
    area->save_state(*settings);
    settings->endGroup();
  }
  settings->sync();
}

// Returns true only when the caller still has to fetch the key from the keyring. Theme, zones,
// areas, tab and geometry are restored before the source is looked at, so they come back for the
// demo as well.
bool MainWindow::restore_settings() {
  const auto settings = settings_file();
  // Only a saved "dark" replaces the mode; with any other value, or none, the mode from the
  // options stays.
  theme_mode_ = settings->value(QStringLiteral("theme")).toString() == QLatin1String("dark")
                    ? ThemeMode::dark
                    : theme_mode_;
  zones_->set_page_zone(QTimeZone(settings->value(QStringLiteral("zones/page")).toByteArray()));
  zones_->set_display_zone(
      QTimeZone(settings->value(QStringLiteral("zones/display")).toByteArray()));
  for (Area* area : area_list_) {
    settings->beginGroup(area_group(*area));
    area->restore_state(*settings);
    settings->endGroup();
  }
  const QString tab = settings->value(QStringLiteral("window/tab")).toString();
  // An unknown or missing slug matches no area and leaves the current tab. A change of tab emits
  // `currentChanged`, so the strip follows a restored calendar too.
  for (std::size_t index = 0; index < area_list_.size(); ++index) {
    if (area_list_[index]->slug() == tab)
      areas_->setCurrentIndex(static_cast<int>(index));
  }
  restoreGeometry(settings->value(QStringLiteral("window/geometry")).toByteArray());
  restoreState(settings->value(QStringLiteral("window/state")).toByteArray());
  // Called after the restoring, so that it works on the restored geometry and not on the one being
  // replaced.
  fit_to_screen();

  if (settings->value(QStringLiteral("source/kind")).toString() != QLatin1String("service"))
    return false;
  // The key stays empty here, as the settings file does not hold it; `read_stored_key` fills it in
  // later.
  SourceSettings source;
  source.kind = SourceKind::service;
  source.service_address =
      settings->value(QStringLiteral("source/address")).toString().toStdString();
  try {
    apply_source(source);
  } catch (const std::invalid_argument&) {
    return false;  // an address edited by hand that the libraries refuse: stay on the demo
  }
  // Taken over only once the address has been accepted, so a refused address does not lead to a
  // keyring read.
  remember_key_ = settings->value(QStringLiteral("source/remember_key")).toBool();
  return remember_key_;
}

std::string MainWindow::saved_store_address() {
  std::string address =
      settings_file()->value(store_address_key).toString().trimmed().toStdString();
  // A refused address is reported and replaced by an empty one, which stands for the default
  // store. The next `save_settings` then overwrites the refused entry in the file.
  if (const auto refusal = WindowStore::refusal_of(address)) {
    add_message(QString(), QStringLiteral("The saved event store address is not used: %1; the "
                                          "default store is.")
                               .arg(QString::fromStdString(*refusal)));
    address.clear();
  }
  return address;
}

void MainWindow::read_stored_key(bool then_load) {
  keys_->read([this, then_load](const KeyStore::Answer& answer) {
    if (answer.ok && !answer.key.isEmpty()) {
      // Starts from the current settings, so that the address restored earlier is kept and only
      // the key changes.
      SourceSettings source = source_->settings();
      source.api_key = answer.key.toStdString();
      apply_source(source);
    } else {
      add_message(QString(),
                  answer.ok ? QStringLiteral("No API key is stored in the keyring: enter it in "
                                             "Settings.")
                            : QStringLiteral("The API key could not be read from the keyring "
                                             "(%1): enter it in Settings.")
                                  .arg(answer.reason));
    }
    // Reached with or without a key: a failed read delays the first load but does not cancel it.
    // The signal comes before the loading starts.
    emit stored_key_read();
    if (then_load)
      load_all();
  });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Saving here keeps the tab, geometry and dock layout as they are on closing, including changes
  // made since the Settings dialog last saved.
  save_settings();
  QMainWindow::closeEvent(event);
}

}  // namespace fxdesk
