/*
 * Steps a window through its calendar and news tabs and saves a PNG of each, with the first
 * calendar once more in the dark theme. It waits for running queries before taking pictures, and
 * throws when the folder or a picture cannot be written.
 */
#include "screenshot_run.hpp"

#include <QImage>
#include <QPixmap>
#include <QTabWidget>

#include <stdexcept>
#include <string>
#include <system_error>

#include "event_wait.hpp"
#include "forex_calendar_view.hpp"
#include "main_window.hpp"
#include "news_view.hpp"
#include "records_panel.hpp"
#include "street_calendar_view.hpp"

namespace fxdesk {
namespace {

// Story details have a flag of their own, so a finished news list alone does not count as idle.
bool any_area_busy(MainWindow& window) {
  return window.forex_calendar().panel().busy() || window.street_calendar().panel().busy() ||
         window.news().panel().busy() || window.news().details_busy();
}

std::filesystem::path grab_area(MainWindow& window, int area, const std::filesystem::path& file) {
  window.areas().setCurrentIndex(area);
  // The condition never holds, so this waits the full 150 ms.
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
  // A folder that already exists is not an error.
  std::filesystem::create_directories(folder, error);
  if (error)
    throw std::runtime_error("cannot create the folder " + folder.string());

  // The outcome is not checked, so pictures are taken even if queries outlast the limit. Each of
  // the two waits gets the full limit: 10 seconds can become 20.
  wait_until([&] { return !any_area_busy(window); }, limit);
  window.news().open_story(0);
  wait_until([&] { return !any_area_busy(window); }, limit);

  std::vector<std::filesystem::path> written;
  written.push_back(grab_area(window, 0, folder / "fxdesk-forex-factory-calendar.png"));
  written.push_back(grab_area(window, 1, folder / "fxdesk-fx-street-calendar.png"));
  written.push_back(grab_area(window, 2, folder / "fxdesk-forex-factory-news.png"));
  window.set_theme(ThemeMode::dark);
  written.push_back(grab_area(window, 0, folder / "fxdesk-forex-factory-calendar-dark.png"));
  // The window is left in the light theme.
  window.set_theme(ThemeMode::light);
  return written;
}

}  // namespace fxdesk
