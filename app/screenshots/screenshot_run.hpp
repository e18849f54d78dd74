#pragma once

/// @file
/// @brief Pictures of the window with data in each area, for people to look at.

#include <chrono>
#include <filesystem>
#include <vector>

namespace fxdesk {

class MainWindow;

/// @brief Waits (up to `limit`) for every area's running query to end, lets each area prepare
/// its picture (the news opens its first story), and writes one PNG per area into `folder`,
/// named after the area ("fxdesk-forex-factory-calendar.png", ...), then each area once more in
/// the dark theme ("fxdesk-forex-factory-calendar-dark.png", ...); then the window as a laptop
/// screen (1,366 × 768) shows it, light and dark: the Forex Factory calendar with the History
/// dock of its first event open ("fxdesk-laptop-history.png") and the Both sources tab
/// ("fxdesk-laptop-both-sources.png"); last the Settings dialog, light and dark
/// ("fxdesk-settings.png", "fxdesk-settings-dark.png"). Returns the files written.
/// Throws std::runtime_error when the folder or a file cannot be written.
std::vector<std::filesystem::path> take_screenshots(MainWindow& window,
                                                    const std::filesystem::path& folder,
                                                    std::chrono::milliseconds limit);

}  // namespace fxdesk
