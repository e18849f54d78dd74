// Settings that stay: a second window reads what the first saved (source and address, theme,
// both time zones, filters, the open tab), never the API key; and the key in the desktop keyring,
// or, where no keyring service answers, the settings box saying why.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTimeZone>

#include <fstream>
#include <iterator>

#include "display_zones.hpp"
#include "events_panel.hpp"
#include "forex_calendar_view.hpp"
#include "key_store.hpp"
#include "main_window.hpp"
#include "news_view.hpp"
#include "records_panel.hpp"
#include "release_tracking.hpp"
#include "settings_dialog.hpp"
#include "street_calendar_view.hpp"
#include "window_fixture.hpp"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

// Unlike the window in WindowTest, this one reads and writes the user's settings file; start-up
// queries stay off, so the tests decide when anything is fetched.
std::unique_ptr<fxdesk::MainWindow> remembering_window() {
  fxdesk::WindowOptions options;
  options.load_on_start = false;
  options.remember_settings = true;
  return std::make_unique<fxdesk::MainWindow>(options);
}

class SavedSettings : public ::testing::Test {
 protected:
  // Runs after the test body, when its local windows are already destroyed, so none of them can
  // write settings again after the clearing.
  void TearDown() override {
    // The next window of this run starts from nothing again.
    QSettings file(QSettings::IniFormat, QSettings::UserScope, "fxdesk", "fxdesk");
    file.clear();
    file.sync();
    ASSERT_TRUE(fxdesk::wait_for_fetches(30s));
  }
};

TEST_F(SavedSettings, ASecondWindowReadsWhatTheFirstSavedButNeverTheKey) {
  // A distinctive text, so finding it in the settings file could only mean that the key was
  // written there.
  const std::string secret = "key-that-must-not-reach-a-file";
  std::string settings_path;
  {
    auto first = remembering_window();
    first->set_theme(fxdesk::ThemeMode::dark);
    // Edits a copy of the current choices, so everything not named here keeps its value when they
    // are applied.
    fxdesk::WindowChoices choices = first->choices();
    choices.source = {fxdesk::SourceKind::service, secret, "http://127.0.0.1:9/api/scraper/get/"};
    // The two zones differ, so storing one in place of the other would show up in the second
    // window.
    choices.page_zone = "Europe/Berlin";
    choices.display_zone = "Asia/Singapore";
    first->apply_choices(choices);
    // The two calendars get different impact levels, so a single entry shared by both panels would
    // be noticed.
    first->forex_calendar().panel().impact_box().setCurrentText(QStringLiteral("High only"));
    first->forex_calendar().panel().filter_box().setText(QStringLiteral("cpi"));
    first->street_calendar().panel().impact_box().setCurrentText(QStringLiteral("Medium and up"));
    first->areas().setCurrentIndex(2);
    first->close();  // saves, as closing the window does
    // Asks QSettings for the path with the same format, scope and names that TearDown clears. The
    // path is kept outside this block because the raw file is searched later.
    settings_path = QSettings(QSettings::IniFormat, QSettings::UserScope, "fxdesk", "fxdesk")
                        .fileName()
                        .toStdString();
  }

  // Built only after the first window is destroyed, so what it knows can come only from the file.
  auto second = remembering_window();
  EXPECT_EQ(second->theme_mode(), fxdesk::ThemeMode::dark);
  EXPECT_EQ(second->data_source().settings().kind, fxdesk::SourceKind::service);
  EXPECT_EQ(second->data_source().settings().service_address,
            "http://127.0.0.1:9/api/scraper/get/");
  // The source kind and address came back, so the empty key shows that it alone was left out.
  EXPECT_TRUE(second->data_source().settings().api_key.empty());
  EXPECT_EQ(second->zones().page_zone().id(), QByteArray("Europe/Berlin"));
  EXPECT_EQ(second->zones().display_zone().id(), QByteArray("Asia/Singapore"));
  EXPECT_EQ(second->forex_calendar().panel().impact_box().currentText(),
            QStringLiteral("High only"));
  EXPECT_EQ(second->forex_calendar().panel().filter_box().text(), QStringLiteral("cpi"));
  EXPECT_EQ(second->street_calendar().panel().impact_box().currentText(),
            QStringLiteral("Medium and up"));
  EXPECT_EQ(second->areas().currentIndex(), 2);
  // The widget is asked for the display zone under its own name.
  EXPECT_EQ(second->street_calendar().time_zone(), QStringLiteral("Singapore Standard Time"));

  std::ifstream file(settings_path);
  // Stream buffer iterators copy every byte, blanks and line ends included; the
  // default-constructed one marks the end.
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Shows that the file was found and read; on an empty text the check for the missing key would
  // pass without proving anything.
  EXPECT_THAT(text, HasSubstr("Asia/Singapore"));
  EXPECT_THAT(text, Not(HasSubstr(secret)));
}

// Without a session bus no keyring service can answer: what a desktop without one sees.
TEST_F(SavedSettings, WithoutAKeyringTheBoxSaysWhyAndTheKeyStaysInMemory) {
  const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  // Set before the window and its key store exist, so their first attempt to reach a bus already
  // meets a socket that is not there.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/fxdesk-test-bus");
  auto window = remembering_window();
  fxdesk::WindowChoices choices = window->choices();
  choices.source = {fxdesk::SourceKind::service, "in-memory-key", {}};
  window->apply_choices(choices);

  // The dialog uses the window's key store; being declared later, it is destroyed before the
  // window.
  fxdesk::SettingsDialog dialog(window->choices(), window->tracking().store_facts(),
                                window->key_store());
  // Ticking the box starts the keyring check, so the spy has to be listening before that.
  QSignalSpy checked(&dialog, &fxdesk::SettingsDialog::keyring_checked);
  dialog.remember_box().setChecked(true);
  ASSERT_TRUE(fxdesk::wait_until([&] { return checked.count() > 0; }, 30s));
  // The box both unticks and disables itself, so the user cannot ask again for something that
  // cannot work here.
  EXPECT_FALSE(dialog.remember_box().isChecked());
  EXPECT_FALSE(dialog.remember_box().isEnabled());
  // The open bracket is part of the expected text: the reason follows it.
  EXPECT_THAT(dialog.keyring_note().toStdString(), HasSubstr("No keyring service answered ("));
  EXPECT_THAT(dialog.keyring_note().toStdString(), HasSubstr("the key stays in memory only"));
  // The choices must agree with the box: remembering is off, yet the key typed for this session is
  // still handed on.
  EXPECT_FALSE(dialog.choices().remember_key);
  EXPECT_EQ(dialog.choices().source.api_key, "in-memory-key");

  // A null value means the variable was not set, and it is removed again; putting back an empty
  // value would leave it set.
  if (bus.isNull())
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  else
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
}

// Against a real Secret Service: run by the ctest entry that starts one under dbus-run-session.
TEST(Keyring, StoresReadsAndForgetsTheKey) {
  if (qEnvironmentVariableIsEmpty("FXDESK_TEST_SECRET_SERVICE"))
    GTEST_SKIP() << "no Secret Service started for this run";
  fxdesk::KeyStore keys;
  // Turns a callback operation into a plain call: passes in a reply that stores the answer, waits
  // until it arrives and returns it. After a time-out the check fails and a default answer is
  // returned, so the empty optional is never read.
  auto ask = [&](auto operation) {
    std::optional<fxdesk::KeyStore::Answer> answer;
    operation([&](const fxdesk::KeyStore::Answer& given) { answer = given; });
    EXPECT_TRUE(fxdesk::wait_until([&] { return answer.has_value(); }, 30s));
    return answer.value_or(fxdesk::KeyStore::Answer{});
  };
  const auto stored =
      ask([&](auto reply) { keys.store(QStringLiteral("kept-in-keyring"), reply); });
  // Reading and forgetting mean nothing unless the key was stored, so a failure here ends the test
  // with the service's reason.
  ASSERT_TRUE(stored.ok) << stored.reason.toStdString();
  const auto read = ask([&](auto reply) { keys.read(reply); });
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.key, QStringLiteral("kept-in-keyring"));
  EXPECT_TRUE(ask([&](auto reply) { keys.forget(reply); }).ok);
  // Only the key is checked, so the test does not settle whether reading a forgotten key counts as
  // a success.
  EXPECT_TRUE(ask([&](auto reply) { keys.read(reply); }).key.isEmpty());
}

}  // namespace
