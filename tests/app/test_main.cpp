// The window tests need one application object for the whole run; they draw off screen unless
// the environment chooses a platform.

#include <gtest/gtest.h>

#include <QApplication>

#include "window_fixture.hpp"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
