// The window on a laptop screen: long status texts never widen it, a saved geometry larger than
// the screen is brought back onto it, and the menus and shortcuts reach the open area from
// anywhere in the window, the tables included.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "both_sources_panel.hpp"
#include "both_sources_view.hpp"
#include "events_panel.hpp"
#include "forex_calendar_view.hpp"
#include "fxdesk/version.hpp"
#include "main_window.hpp"
#include "street_calendar_view.hpp"
#include "window_fixture.hpp"

namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// What a laptop screen leaves for a window under its panel.
constexpr QSize laptop{1366, 768 - 40};

class WindowLayout : public app_test::WindowTest {
 protected:
  // Waits for activation because keyboard focus and shortcuts work only in the active window; the
  // size set here is the starting point for the width checks.
  void show_window() {
    window().resize(laptop);
    window().show();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  }
  // The least size the window can take with every tab and dock it has open.
  QSize least_size() {
    // A default QSize is -1 by -1, so the first tab's hint replaces it whole.
    QSize least;
    for (int tab = 0; tab < window().areas().count(); ++tab) {
      window().areas().setCurrentIndex(tab);
      // Lets the layout work posted by the tab change finish, so that the hint read next belongs
      // to this tab.
      QApplication::processEvents();
      // Width and height grow separately, so the result can pair the width of one tab with the
      // height of another.
      least = least.expandedTo(window().minimumSizeHint());
    }
    return least;
  }
};

TEST_F(WindowLayout, FitsALaptopScreenWithEveryTabAndTheHistoryDock) {
  show_window();
  // The spy inside run_and_wait exists before show_week runs, so even a signal sent at once is
  // counted. Measuring waits for the query to finish.
  run_and_wait(window().forex_calendar(), &fxdesk::ForexCalendarView::query_finished,
               [&] { window().forex_calendar().show_week(0); });
  // The dock is found by its object name and shown before measuring, so its own least size counts
  // too.
  window().findChild<QDockWidget*>(QStringLiteral("historyDock"))->show();
  const QSize least = least_size();
  EXPECT_LE(least.width(), laptop.width());
  EXPECT_LE(least.height(), laptop.height());
  QApplication::processEvents();
  // The frame geometry includes the window manager's borders, which resize() leaves out, hence 20
  // pixels of allowance: up to 1386 for a window of 1366.
  EXPECT_LE(window().frameGeometry().width(), laptop.width() + 20);
}

TEST_F(WindowLayout, ALongStatusTextDoesNotChangeTheLeastWidth) {
  show_window();
  // The baseline comes from the same walk over the tabs as the final check, so any difference is
  // due to the texts set in between.
  const int before = least_size().width();
  // 34 characters repeated 40 times make 1360, far wider than the screen in any readable font.
  const QString long_line = QStringLiteral("Error parsing datetime: Tentative ").repeated(40);
  auto& street = window().street_calendar().panel();
  // Here the long text travels as a message with an empty error; the panel below gets it as the
  // error with no messages, so both ways into a status line are covered.
  street.show_outcome({QStringLiteral("This week (Eastern Standard Time)"),
                       {},
                       10ms,
                       {QStringLiteral("An error occurred: ") + long_line},
                       {}});
  window().both_sources().panel().show_outcome(
      {QStringLiteral("This week"), {}, 10ms, {}, long_line});
  window().statusBar()->showMessage(long_line);
  QApplication::processEvents();
  EXPECT_EQ(least_size().width(), before);
  EXPECT_LE(window().frameGeometry().width(), laptop.width() + 20);
  // The whole text is still there to read.
  EXPECT_TRUE(street.status_text().contains(long_line));
}

TEST_F(WindowLayout, MenusAndShortcutsReachTheOpenAreaFromTheTables) {
  show_window();
  QStringList menus;
  // The ampersands only mark the keyboard mnemonics, so they are dropped before the titles are
  // compared.
  for (QAction* menu : window().findChild<QMenuBar*>(QStringLiteral("menuBar"))->actions())
    menus << menu->text().remove(QLatin1Char('&'));
  EXPECT_THAT(menus, ElementsAre("File", "View", "Go", "Tools", "Help"));
  for (const auto& [action, keys] :
       std::vector<std::pair<const char*, const char*>>{{"reloadAll", "Ctrl+R"},
                                                        {"focusFilter", "Ctrl+F"},
                                                        {"exportShown", "Ctrl+E"},
                                                        {"openSettings", "Ctrl+,"},
                                                        {"nextTab", "Ctrl+Tab"}}) {
    // Names the action in any failure, since all five share the same checks.
    SCOPED_TRACE(action);
    QAction* found = window().menu_action(QString::fromLatin1(action));
    // Stops the test before the null pointer would be used for the shortcut.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->shortcut().toString(), QString::fromLatin1(keys));
  }

  // Ctrl+Tab and Ctrl+Shift+Tab from inside a table move between the tabs.
  window().areas().setCurrentIndex(0);
  QTableView& table = window().forex_calendar().panel().table_view();
  table.setFocus();
  QTest::keyClick(&table, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(window().areas().currentIndex(), 1);
  // The first key press changed the tab, so this one goes to whichever widget has the focus now.
  // Qt reports Tab with Shift held as Key_Backtab.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                  Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window().areas().currentIndex(), 0);

  // Ctrl+F puts the focus in the open area's filter.
  window().areas().setCurrentIndex(1);
  window().street_calendar().panel().table_view().setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), &window().street_calendar().panel().filter_box());

  // Ctrl+R reloads every area.
  window().areas().setCurrentIndex(0);
  table.setFocus();
  // Created before the key press, so the end of the reload cannot slip past it.
  QSignalSpy calendar_done(&window().forex_calendar(), &fxdesk::ForexCalendarView::query_finished);
  QTest::keyClick(&table, Qt::Key_R, Qt::ControlModifier);
  // Checked without running the event loop in between, so the shortcut must have started the query
  // by the time keyClick returns.
  EXPECT_TRUE(window().forex_calendar().busy());
  ASSERT_TRUE(fxdesk::wait_until([&] { return calendar_done.count() > 0; }, app_test::query_limit));
  // The signal covers the calendar alone; this second wait ends once no area is busy, so no reload
  // is still running when the test finishes.
  ASSERT_TRUE(fxdesk::wait_until(
      [&] {
        for (const fxdesk::Area* area : window().area_list())
          if (area->busy())
            return false;
        return true;
      },
      app_test::query_limit));
}

TEST_F(WindowLayout, TheAboutBoxGivesTheVersionOfTheHeaders) {
  ASSERT_NE(window().menu_action(QStringLiteral("about")), nullptr);
  EXPECT_THAT(fxdesk::about_text().toStdString(), ::testing::HasSubstr(FXDESK_VERSION_STRING));
}

TEST(RestoredGeometry, ASavedGeometryLargerThanTheScreenIsBroughtOntoIt) {
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  {
    fxdesk::WindowOptions options;
    options.load_on_start = false;
    fxdesk::MainWindow first(options);
    // Both position and size overshoot: with 1366 by 728 available at the origin, the window would
    // be 1966 by 1028 and end 2266 pixels from the left.
    first.setGeometry(room.x() + 300, room.y() + 200, room.width() + 600, room.height() + 300);
    first.save_settings();
  }
  // The first window is gone by now, so this one can learn the geometry only from the saved
  // settings.
  fxdesk::WindowOptions options;
  options.load_on_start = false;
  fxdesk::MainWindow second(options);
  // Containment tests the position as well as the size; a window that was shrunk but left at its
  // old offset could still fail.
  EXPECT_TRUE(room.contains(second.geometry()))
      << "screen " << room.width() << "×" << room.height() << ", window "
      << second.geometry().width() << "×" << second.geometry().height();
  // This test has no fixture to tidy up after it, so it empties the shared user settings itself;
  // otherwise later windows would start from this geometry.
  QSettings file(QSettings::IniFormat, QSettings::UserScope, "fxdesk", "fxdesk");
  file.clear();
  file.sync();
  ASSERT_TRUE(fxdesk::wait_for_fetches(30s));
}

}  // namespace
