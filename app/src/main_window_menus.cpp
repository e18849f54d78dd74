// The window's menus and shortcuts, and the actions behind them that concern the open area.

#include <QAction>
#include <QDockWidget>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "events_panel.hpp"
#include "forex_calendar_view.hpp"
#include "fxdesk/version.hpp"
#include "main_window.hpp"
#include "shown_rows_export.hpp"
#include "street_calendar_view.hpp"
#include "table_panel.hpp"

namespace fxdesk {
namespace {

// Creates an action that belongs to `menu` and gives it the object name that
// MainWindow::menu_action searches for, so changing a name here breaks lookups by the old one.
// Without `keys` the action has no shortcut; with several, each of them triggers it.
QAction* add_action(QMenu& menu, const QString& text, const char* name,
                    const QList<QKeySequence>& keys = {}) {
  QAction* action = menu.addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcuts(keys);
  // Shortcuts work wherever the focus is in the window, tables included.
  action->setShortcutContext(Qt::WindowShortcut);
  return action;
}

}  // namespace

// Uses the tab index directly as an index into area_list_, so tabs and areas must stay in the same
// order and number. The tab widget reports -1 when it has no tab, which becomes null here; callers
// have to check for it.
Area* MainWindow::current_area() const {
  const int tab = areas_->currentIndex();
  return tab < 0 ? nullptr : area_list_[static_cast<std::size_t>(tab)];
}

void MainWindow::step_tab(int step) {
  const int count = areas_->count();
  // Without this return, the remainder below would divide by zero.
  if (count == 0)
    return;
  // The remainder is taken twice because C++ keeps the sign of the left operand. With 5 tabs,
  // stepping back from tab 0 gives -1 % 5 = -1, then -1 + 5 = 4, and 4 % 5 = 4, the last tab.
  // Stepping on from tab 4 gives 5 % 5 = 0, then 5 % 5 = 0, the first.
  areas_->setCurrentIndex(((areas_->currentIndex() + step) % count + count) % count);
}

void MainWindow::focus_filter() {
  // An area may have no table panel; the shortcut then does nothing.
  if (Area* area = current_area(); area != nullptr && area->table_panel() != nullptr) {
    QLineEdit& box = area->table_panel()->filter_box();
    box.setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing replaces it at once.
    box.selectAll();
  }
}

// Tells the calendars apart by comparing the open area with the two known views. `fx_street_zone`
// is written only for the FX Street calendar and is otherwise left as the caller passed it, so
// callers hand in a fresh string.
EventsPanel* MainWindow::shown_calendar(QString& fx_street_zone) const {
  if (current_area() == forex_calendar_)
    return &forex_calendar_->panel();
  if (current_area() == street_calendar_) {
    fx_street_zone = street_calendar_->widget_zone().id();
    return &street_calendar_->panel();
  }
  return nullptr;
}

void MainWindow::export_shown() {
  QString fx_street_zone;
  // Checked before the dialog opens, so nobody is asked for a file on a tab that has nothing to
  // export. The zone is not used here; export_shown_to looks it up again.
  if (shown_calendar(fx_street_zone) == nullptr)
    return;
  // The dialog asks before replacing a file, so a file chosen here may be replaced.
  const QString file =
      QFileDialog::getSaveFileName(this, QStringLiteral("Export shown rows"),
                                   QStringLiteral("calendar.csv"), shown_rows_export_filters());
  // An empty name means the dialog was cancelled.
  if (file.isEmpty())
    return;
  if (const QString error = export_shown_to(std::filesystem::path(file.toStdString()), true);
      !error.isEmpty())
    QMessageBox::warning(this, QStringLiteral("Export shown rows"),
                         QStringLiteral("The rows were not exported: %1").arg(error));
}

QString MainWindow::export_shown_to(const std::filesystem::path& file, bool replace) {
  QString fx_street_zone;
  EventsPanel* panel = shown_calendar(fx_street_zone);
  if (panel == nullptr)
    return QStringLiteral("the open tab is not a calendar");
  // A failed export reaches the caller as text rather than as an exception, so export_shown can
  // put it straight into its warning.
  try {
    export_shown_rows(panel->shown_events(), *zones_, fx_street_zone, file, replace);
  } catch (const std::exception& error) {
    return QString::fromStdString(error.what());
  }
  return {};
}

// Searches the whole tree under the menu bar, which reaches the actions made by add_action because
// each is a child of its menu. Actions that are merely shown in a menu, such as the dock toggles,
// keep their own parent. Before build_menus has run the result is null.
QAction* MainWindow::menu_action(const QString& name) const {
  return menus_ == nullptr ? nullptr : menus_->findChild<QAction*>(name);
}

// Call this after the areas, dark_action_, the docks and the alert actions exist. It reads them
// once, and a dock or named action that is not found gets no menu entry.
void MainWindow::build_menus() {
  // The menu bar and, under it, the alert banner share the top of the window.
  QWidget* banner = menuWidget();
  auto* top = new QWidget(this);
  auto* stack = new QVBoxLayout(top);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  menus_ = new QMenuBar(top);
  menus_->setObjectName(QStringLiteral("menuBar"));
  stack->addWidget(menus_);
  // Adding the banner to the stack makes it a child of `top`, which takes it out of the window's
  // menu slot before setMenuWidget puts `top` there.
  if (banner != nullptr)
    stack->addWidget(banner);
  setMenuWidget(top);

  QMenu& file = *menus_->addMenu(QStringLiteral("&File"));
  connect(add_action(file, QStringLiteral("&Export shown rows…"), "exportShown",
                     {QKeySequence(QStringLiteral("Ctrl+E"))}),
          &QAction::triggered, this, &MainWindow::export_shown);
  // Works on the Forex Factory calendar whichever tab is open, unlike the export above.
  connect(
      add_action(file, QStringLiteral("Export Forex Factory &CSV into a folder…"), "exportFolder"),
      &QAction::triggered, this, [this] { forex_calendar_->choose_export_folder(); });
  file.addSeparator();
  // Some platforms define no standard quit key, so Ctrl+Q is listed as well. Quitting closes the
  // window and so passes through closeEvent.
  connect(add_action(file, QStringLiteral("&Quit"), "quit",
                     {QKeySequence(QKeySequence::Quit), QKeySequence(QStringLiteral("Ctrl+Q"))}),
          &QAction::triggered, this, &QWidget::close);

  QMenu& view = *menus_->addMenu(QStringLiteral("&View"));
  connect(add_action(view, QStringLiteral("&Reload"), "reloadAll",
                     {QKeySequence(QStringLiteral("Ctrl+R")), QKeySequence(Qt::Key_F5)}),
          &QAction::triggered, this, &MainWindow::load_all);
  connect(add_action(view, QStringLiteral("&Cancel the running query"), "cancelQuery",
                     {QKeySequence(Qt::Key_Escape)}),
          &QAction::triggered, this, [this] {
            if (Area* area = current_area())
              area->cancel();
          });
  connect(add_action(view, QStringLiteral("&Filter rows"), "focusFilter",
                     {QKeySequence(QStringLiteral("Ctrl+F"))}),
          &QAction::triggered, this, &MainWindow::focus_filter);
  view.addSeparator();
  // Stops at nine because the shortcuts use one digit: index 0 becomes showTab1 with Ctrl+1, and
  // index 8 becomes showTab9 with Ctrl+9. Further areas are still reached with the next and
  // previous tab actions.
  for (std::size_t index = 0; index < area_list_.size() && index < 9; ++index) {
    const QString name = QStringLiteral("showTab%1").arg(index + 1);
    // The temporary Latin-1 bytes live until the end of this statement, long enough for add_action
    // to copy them into the object name.
    QAction* tab = add_action(view, area_list_[index]->title(), name.toLatin1().constData(),
                              {QKeySequence(QStringLiteral("Ctrl+%1").arg(index + 1))});
    connect(tab, &QAction::triggered, this,
            [this, index] { areas_->setCurrentIndex(static_cast<int>(index)); });
  }
  connect(add_action(view, QStringLiteral("&Next tab"), "nextTab",
                     {QKeySequence(QStringLiteral("Ctrl+Tab")),
                      QKeySequence(QStringLiteral("Ctrl+PgDown"))}),
          &QAction::triggered, this, [this] { step_tab(1); });
  // Qt reports Shift+Tab as a key of its own, Backtab, so both spellings are listed.
  connect(add_action(view, QStringLiteral("&Previous tab"), "previousTab",
                     {QKeySequence(QStringLiteral("Ctrl+Shift+Tab")),
                      QKeySequence(QStringLiteral("Ctrl+Backtab")),
                      QKeySequence(QStringLiteral("Ctrl+PgUp"))}),
          &QAction::triggered, this, [this] { step_tab(-1); });
  view.addSeparator();
  view.addAction(dark_action_);
  // The order of the names is the order in the menu. Each toggle action belongs to its dock and
  // follows the dock's visibility, so closing a dock by its own button also clears the check mark.
  for (const char* dock : {"historyDock", "changesDock", "alertHistoryDock", "messageDock"})
    if (auto* panel = findChild<QDockWidget*>(QString::fromLatin1(dock)))
      view.addAction(panel->toggleViewAction());

  QMenu& go = *menus_->addMenu(QStringLiteral("&Go"));
  // Looks up the open area when the action fires, not when the menu is built. The handlers below
  // copy this lambda, since the local variable is gone by then.
  const auto step_period = [this](int step) {
    if (Area* area = current_area())
      area->go_period(step);
  };
  connect(add_action(go, QStringLiteral("&Previous period"), "previousPeriod",
                     {QKeySequence(QStringLiteral("Alt+Left"))}),
          &QAction::triggered, this, [step_period] { step_period(-1); });
  connect(add_action(go, QStringLiteral("&Next period"), "nextPeriod",
                     {QKeySequence(QStringLiteral("Alt+Right"))}),
          &QAction::triggered, this, [step_period] { step_period(1); });
  connect(add_action(go, QStringLiteral("&Today"), "goToday",
                     {QKeySequence(QStringLiteral("Alt+Home"))}),
          &QAction::triggered, this, [this] {
            if (Area* area = current_area())
              area->go_today();
          });

  QMenu& tools = *menus_->addMenu(QStringLiteral("&Tools"));
  connect(add_action(tools, QStringLiteral("&Settings…"), "openSettings",
                     {QKeySequence(QStringLiteral("Ctrl+,"))}),
          &QAction::triggered, this, &MainWindow::open_settings);
  // These actions are created elsewhere under the window and are reused as they are, so their
  // state and connections are shared with the menu.
  for (const char* name : {"alertSettings", "alertSound", "refreshAtRelease"})
    if (auto* action = findChild<QAction*>(QString::fromLatin1(name)))
      tools.addAction(action);

  QMenu& help = *menus_->addMenu(QStringLiteral("&Help"));
  connect(add_action(help, QStringLiteral("&About fxdesk"), "about"), &QAction::triggered, this,
          [this] { QMessageBox::about(this, QStringLiteral("About fxdesk"), about_text()); });
}

QString about_text() {
  return QStringLiteral(
             "<b>fxdesk %1</b><br>Economic calendars and market news for currency "
             "traders.")
      .arg(QString::fromLatin1(FXDESK_VERSION_STRING));
}

// Shrinks the window to the screen's usable area first and then moves it inside, falling back to
// the primary screen when the window has none.
void MainWindow::fit_to_screen() {
  const QScreen* screen =
      this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  const QRect room = screen->availableGeometry();
  QRect frame = geometry();
  frame.setWidth(std::min(frame.width(), room.width()));
  frame.setHeight(std::min(frame.height(), room.height()));
  // QRect::right() is left + width - 1, hence the + 1. On a room from 0 to 1919, a window 800 wide
  // may start at 1919 - 800 + 1 = 1120 at most. The width was limited first, so the upper bound
  // cannot fall below room.left(), which std::clamp requires.
  frame.moveLeft(std::clamp(frame.left(), room.left(), room.right() - frame.width() + 1));
  frame.moveTop(std::clamp(frame.top(), room.top(), room.bottom() - frame.height() + 1));
  // A maximized or full-screen window takes its size from that state, so no geometry is set on it.
  if (isMaximized() || isFullScreen())
    return;
  setGeometry(frame);
}

}  // namespace fxdesk
