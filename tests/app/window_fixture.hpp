#pragma once

// A main window built directly, without the start-up queries, and the waits the tests use.

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "event_wait.hpp"
#include "fetch_pool.hpp"
#include "fxdemo/demo_service.hpp"
#include "kelo/record_table.hpp"
#include "main_window.hpp"
#include "records_panel.hpp"

namespace app_test {

using namespace std::chrono_literals;

/// Long enough for any demo query on a loaded machine.
inline constexpr std::chrono::milliseconds query_limit = 30s;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { window_ = std::make_unique<fxdesk::MainWindow>(window_options()); }
  /// What the window is built with: no start-up queries, no saved settings.
  virtual fxdesk::WindowOptions window_options() const {
    fxdesk::WindowOptions options;
    options.load_on_start = false;
    options.remember_settings = false;
    return options;
  }
  void TearDown() override {
    window_.reset();
    ASSERT_TRUE(fxdesk::wait_for_fetches(30s)) << "a query outlived its test";
  }

  fxdesk::MainWindow& window() { return *window_; }

  /// Runs `start` and waits for `signal` of `sender` once.
  template <class Sender, class Signal, class Start>
  void run_and_wait(Sender& sender, Signal signal, Start start) {
    QSignalSpy finished(&sender, signal);
    start();
    ASSERT_TRUE(fxdesk::wait_until([&] { return finished.count() > 0; }, query_limit))
        << "the query did not finish";
  }

  std::unique_ptr<fxdesk::MainWindow> window_;
};

/// A fresh temporary folder, removed with the object.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// Runs the rest of the scope in `folder` as the working directory.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& folder);
  ~WorkingDirectory();

 private:
  std::filesystem::path previous_;
};

/// A query's outcome as a test writes it.
inline fxdesk::RecordsOutcome outcome_of(QString what, kelo::RecordTable table = {},
                                         std::chrono::milliseconds elapsed = {},
                                         std::vector<QString> messages = {}, QString error = {}) {
  return {std::move(what), std::move(table), elapsed, std::move(messages), std::move(error)};
}

/// The cell texts of one column of `table`, as the window shows them, in the table's order.
std::vector<std::string> column_texts(const kelo::RecordTable& table, std::string_view column);

}  // namespace app_test
