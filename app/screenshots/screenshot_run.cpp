/*
 * Puts the window through a fixed sequence of states and saves a PNG of each. It waits for the
 * areas' queries, lets the areas prepare, then photographs them in light and dark, first at the
 * window's own size, then at laptop size, and last the Settings dialog. The passes share one
 * window, so each step starts from the theme, size, selection and docks the step before left
 * behind. A failure to create the folder or save a picture is thrown and ends the run; pictures
 * already written stay on disk.
 */
#include "screenshot_run.hpp"

#include <QDockWidget>
#include <QImage>
#include <QPixmap>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>

#include "area.hpp"
#include "both_sources_view.hpp"
#include "event_wait.hpp"
#include "events_panel.hpp"
#include "forex_calendar_view.hpp"
#include "main_window.hpp"
#include "settings_dialog.hpp"

namespace fxdesk {
namespace {

// One busy area is enough to keep both waits in take_screenshots going.
bool any_area_busy(MainWindow& window) {
  const auto& areas = window.area_list();
  return std::any_of(areas.begin(), areas.end(), [](const Area* area) { return area->busy(); });
}

std::filesystem::path grab_area(MainWindow& window, int area, const std::filesystem::path& file) {
  // The number is used as a tab index, so the tabs have to stand in the same order as area_list().
  window.areas().setCurrentIndex(area);
  // The condition never holds, so this is a plain pause of 150 ms.
  wait_until([] { return false; }, std::chrono::milliseconds(150));  // let layouts settle
  const QImage image = window.grab().toImage();
  if (!image.save(QString::fromStdString(file.string()), "PNG"))
    throw std::runtime_error("cannot write the screenshot " + file.string());
  return file;
}

}  // namespace

std::vector<std::filesystem::path> take_screenshots(MainWindow& window,
                                                    const std::filesystem::path& folder,
                                                    std::chrono::milliseconds limit) {
  std::error_code error;
  // A folder that already exists is no error here, so a second run writes into the same one.
  std::filesystem::create_directories(folder, error);
  if (error)
    throw std::runtime_error("cannot create the folder " + folder.string());

  wait_until([&] { return !any_area_busy(window); }, limit);
  for (Area* area : window.area_list())
    area->prepare_screenshot();
  // Preparing may start new queries, hence the second wait. Each wait has the full limit to
  // itself: with 60 seconds, the two can take 120. Neither result is checked, so after a timeout
  // the pictures show whatever has arrived.
  wait_until([&] { return !any_area_busy(window); }, limit);

  std::vector<std::filesystem::path> written;
  const auto& areas = window.area_list();
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    window.set_theme(mode);
    const std::string suffix = mode == ThemeMode::dark ? "-dark.png" : ".png";
    for (std::size_t area = 0; area < areas.size(); ++area) {
      const std::string name = "fxdesk-" + areas[area]->slug().toStdString() + suffix;
      written.push_back(grab_area(window, static_cast<int>(area), folder / name));
    }
  }
  // A laptop screen: the strip of next releases above the tabs, the History dock beside the
  // calendar at its default width, and Both sources.
  window.resize(1366, 768);
  QTableView& table = window.forex_calendar().panel().table_view();
  table.selectRow(0);
  table.setCurrentIndex(table.model()->index(0, 0));
  wait_until([] { return false; }, std::chrono::milliseconds(300));
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    window.set_theme(mode);
    const std::string suffix = mode == ThemeMode::dark ? "-dark.png" : ".png";
    // Tab 0 has to be the calendar whose first row was selected above.
    written.push_back(grab_area(window, 0, folder / ("fxdesk-laptop-history" + suffix)));
    if (auto* history = window.findChild<QDockWidget*>(QStringLiteral("historyDock")))
      history->hide();
    // The position in area_list() doubles as the tab index, so the Both sources view must be in
    // that list.
    const auto both = std::find(areas.begin(), areas.end(), &window.both_sources());
    written.push_back(grab_area(window, static_cast<int>(both - areas.begin()),
                                folder / ("fxdesk-laptop-both-sources" + suffix)));
    // Shown again so that the dark pass also starts with the dock open.
    if (auto* history = window.findChild<QDockWidget*>(QStringLiteral("historyDock")))
      history->show();
  }
  // The Settings dialog, with the facts of the event store in use.
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    window.set_theme(mode);
    const auto dialog = window.settings_dialog(&window);
    dialog->show();
    wait_until([] { return false; }, std::chrono::milliseconds(150));  // let layouts settle
    const std::filesystem::path file =
        folder / (mode == ThemeMode::dark ? "fxdesk-settings-dark.png" : "fxdesk-settings.png");
    if (!dialog->grab().toImage().save(QString::fromStdString(file.string()), "PNG"))
      throw std::runtime_error("cannot write the screenshot " + file.string());
    written.push_back(file);
  }
  window.set_theme(ThemeMode::light);
  return written;
}

}  // namespace fxdesk
