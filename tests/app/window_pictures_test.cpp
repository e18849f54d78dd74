// Pictures of the Changes panel and of an indicator's history chart in both themes, for a person
// to look at: written into $FXDESK_SCREENSHOT when it is set (the build runs this under Xvfb),
// skipped otherwise.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QString>

#include <chrono>
#include <iostream>

#include "change_log.hpp"
#include "changes_panel.hpp"
#include "demo_history.hpp"
#include "demo_refresh.hpp"
#include "fxdemo/history.hpp"
#include "history_pane.hpp"
#include "theme.hpp"
#include "window_fixture.hpp"
#include "window_store.hpp"

namespace {

using namespace std::chrono;

// An unset variable and an empty one both give an empty string, which the tests take as the sign
// to skip.
QString picture_folder() {
  return qEnvironmentVariable("FXDESK_SCREENSHOT");
}

// Shows the widget and handles pending events first, so that layout and styling are settled before
// the grab. The image format follows from the file name's suffix.
void write_picture(QWidget& widget, const QString& name) {
  widget.show();
  QApplication::processEvents();
  const QString path = QDir(picture_folder()).filePath(name);
  ASSERT_TRUE(widget.grab().save(path)) << path.toStdString();
  std::cout << "Screenshot written to " << path.toStdString() << '\n';
}

void use_theme(fxdesk::ThemeMode mode) {
  // instance() returns a QCoreApplication pointer, so it is cast to the QApplication that theming
  // needs.
  fxdesk::apply_theme(*qobject_cast<QApplication*>(QCoreApplication::instance()),
                      fxdesk::Theme::of(mode), fxdesk::load_bundled_font());
}

TEST(WindowPictures, ChangesPanelAfterADemoRefresh) {
  if (picture_folder().isEmpty())
    GTEST_SKIP() << "FXDESK_SCREENSHOT is not set";
  QDir().mkpath(picture_folder());
  use_theme(fxdesk::ThemeMode::light);
  app_test::TemporaryFolder folder;
  // Declared after the folder and so destroyed before it: the database is let go before its folder
  // is removed.
  fxdesk::WindowStore store(folder.path() / "events.sqlite");
  app_test::ClockedDemo demo(app_test::refresh_before);
  // Takes the demo week as the demo's clock now has it, saves it and returns the result of the
  // save, whose changes feed the log.
  const auto week = [&] {
    const auto events = app_test::demo_week(demo);
    return store.save(*fxdesk::period_spanning(fxcore::EventSource::forex_factory, events), events,
                      floor<seconds>(system_clock::now()));
  };
  (void)week();
  // The first save is only the baseline; moving the clock and saving the week again is what
  // produces changes to show.
  demo.set(app_test::refresh_after);
  fxdesk::ChangeLog log;
  log.add(week().changes);
  // Without changes the picture would show an empty panel, so the test stops here instead.
  ASSERT_FALSE(log.changes().empty());
  fxdesk::ChangesPanel panel(log);
  panel.resize(1100, 420);
  write_picture(panel, QStringLiteral("fxdesk-changes-panel.png"));
}

TEST(WindowPictures, HistoryChartInBothThemes) {
  if (picture_folder().isEmpty())
    GTEST_SKIP() << "FXDESK_SCREENSHOT is not set";
  QDir().mkpath(picture_folder());
  app_test::TemporaryFolder folder;
  fxdesk::WindowStore store(folder.path() / "events.sqlite");
  // The demo history is built around a fixed day; only the time of saving comes from the real
  // clock.
  const year_month_day today = 2026y / December / 16;
  fxdesk::fill_demo_history(store, today, floor<seconds>(system_clock::now()));
  const auto releases = store.history(fxcore::EventSource::forex_factory, "USD", "CPI m/m");
  ASSERT_FALSE(releases.empty());
  for (const auto mode : {fxdesk::ThemeMode::light, fxdesk::ThemeMode::dark}) {
    use_theme(mode);
    // A new pane for each theme, so the dark picture keeps nothing from the light one.
    fxdesk::HistoryPane pane;
    pane.set_theme(fxdesk::Theme::of(mode));
    pane.resize(900, 760);
    pane.show_history(QStringLiteral("USD CPI m/m"), releases);
    write_picture(pane, mode == fxdesk::ThemeMode::dark
                            ? QStringLiteral("fxdesk-history-chart-dark.png")
                            : QStringLiteral("fxdesk-history-chart-light.png"));
  }
  // The theme belongs to the whole application and outlasts this test, so it is set back to light
  // for those that follow.
  use_theme(fxdesk::ThemeMode::light);
}

}  // namespace
