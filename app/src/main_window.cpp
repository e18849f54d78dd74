#include "main_window.hpp"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTime>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>

#include "display_zones.hpp"
#include "forex_calendar_view.hpp"
#include "message_relay.hpp"
#include "news_view.hpp"
#include "settings_dialog.hpp"
#include "street_calendar_view.hpp"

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
    : source_(std::make_unique<DataSource>()),
      zones_(new DisplayZones(this)),
      relay_(new MessageRelay(this)),
      areas_(new QTabWidget(this)),
      forex_calendar_(add_area<ForexCalendarView>()),
      street_calendar_(add_area<StreetCalendarView>()),
      news_(add_area<NewsView>()),
      message_dock_(new QDockWidget(QStringLiteral("Messages"), this)),
      message_panel_(new QPlainTextEdit(message_dock_)),
      source_label_(new QLabel(this)),
      warnings_button_(new QToolButton(this)),
      dark_action_(nullptr),
      theme_mode_(options.theme) {
  source_->set_message_listener(relay_->listener());
  setWindowTitle(QStringLiteral("FX Desk — economic calendars and market news"));
  resize(1280, 800);

  areas_->setDocumentMode(true);
  setCentralWidget(areas_);

  message_panel_->setObjectName(QStringLiteral("messagePanel"));
  message_panel_->setReadOnly(true);
  message_panel_->setMaximumBlockCount(message_panel_lines);
  message_panel_->setPlaceholderText(QStringLiteral("Messages from the data sources appear here."));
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

  connect(relay_, &MessageRelay::message, this, &MainWindow::add_message);

  set_theme(theme_mode_);
  show_startup_warnings(options.startup_warnings);
  if (options.load_on_start)
    load_all();
}

MainWindow::~MainWindow() = default;

void MainWindow::name_application() {
  QApplication::setApplicationName(QStringLiteral("FX Desk"));
  QApplication::setOrganizationName(QStringLiteral("fxdesk"));
}

void MainWindow::register_area(Area* area) {
  areas_->addTab(area, area->title());
  area_list_.push_back(area);
}

QString MainWindow::messages() const {
  return message_panel_->toPlainText();
}

void MainWindow::apply_source(const SourceSettings& settings) {
  source_->apply(settings);
  update_source_label();
}

void MainWindow::set_theme(ThemeMode mode) {
  theme_mode_ = mode;
  const Theme theme = Theme::of(mode);
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
    apply_theme(*application, theme, bundled_font_family());
  if (dark_action_ != nullptr) {
    const QSignalBlocker quiet(dark_action_);
    dark_action_->setChecked(mode == ThemeMode::dark);
  }
  for (Area* area : area_list_)
    area->set_theme(theme);
}

void MainWindow::load_all() {
  for (Area* area : area_list_)
    area->load();
}

void MainWindow::add_message(const QString& area, const QString& line) {
  const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
  const QString from = area.isEmpty() ? QString() : area + QStringLiteral(": ");
  message_panel_->appendPlainText(QStringLiteral("%1  %2%3").arg(time, from, line));
  statusBar()->showMessage(from + line, 15'000);
}

void MainWindow::show_startup_warnings(const QString& warnings) {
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

void MainWindow::open_settings() {
  SettingsDialog dialog(source_->settings(), this);
  while (dialog.exec() == QDialog::Accepted) {
    try {
      apply_source(dialog.settings());
      return;
    } catch (const std::invalid_argument& error) {
      QMessageBox::warning(this, QStringLiteral("Service address"),
                           QString::fromUtf8(error.what()));
    }
  }
}

void MainWindow::update_source_label() {
  source_label_->setText(source_->describe());
}

}  // namespace fxdesk
