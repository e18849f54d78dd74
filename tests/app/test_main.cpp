// The window tests need one application object for the whole run; they draw off screen unless
// the environment chooses a platform.

#include <gtest/gtest.h>

#include <QApplication>

#include <fstream>

#include "window_fixture.hpp"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Off screen, the windows are drawn on one laptop-sized screen (1,366 × 768).
  const app_test::TemporaryFolder screen;
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
    const auto config = screen.path() / "screen.json";
    std::ofstream(config) << R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366,)"
                             R"( "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96,)"
                             R"( "dpr": 1}]})";
    qputenv("QT_QPA_PLATFORM",
            QByteArray("offscreen:configfile=") + QByteArray::fromStdString(config.string()));
  }
  // Settings the windows save go into a folder of the run's own, never the user's; the
  // launcher's children inherit it.
  const app_test::TemporaryFolder config;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
  // The event store each window opens in the user's data folder goes into one of the run's own.
  const app_test::TemporaryFolder data;
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.path().string()));
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
