// The event store in the window's settings: the facts of the store in use (a file or a database)
// as `fxdesk store info` gives them, or why there are none; a new address used at once and by
// the next window; an address carrying a password refused and kept nowhere; and the repair of a
// damaged store said on the status line and in Messages.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStatusBar>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "fxstore/event_store.hpp"
#include "main_window.hpp"
#include "postgres_server.hpp"
#include "release_tracking.hpp"
#include "settings_dialog.hpp"
#include "store_settings_box.hpp"
#include "window_fixture.hpp"
#include "window_store.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using ::testing::HasSubstr;
using ::testing::Not;

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A closed store holding three CPI releases, 2 to 4 March 2026, saved on 11 March at 14:00 UTC.
void make_store(const fs::path& path) {
  fxstore::EventStore store(path);
  fxcore::CalendarEvents events(3);
  for (std::size_t index = 0; index < events.size(); ++index) {
    events[index].id = std::to_string(index + 1);
    events[index].date = 2026y / March / day{static_cast<unsigned>(index + 2)};
    events[index].currency = "USD";
    events[index].name = "CPI m/m";
  }
  (void)store.save({fxcore::EventSource::forex_factory, 2026y / March / 1, 2026y / March / 31},
                   events, sys_seconds{sys_days{2026y / March / 11}} + 14h);
}

class StoreSettings : public ::testing::Test {
 protected:
  void TearDown() override {
    QSettings file(QSettings::IniFormat, QSettings::UserScope, "fxdesk", "fxdesk");
    file.clear();
    file.sync();
    ASSERT_TRUE(fxdesk::wait_for_fetches(30s));
  }

  // A window without start-up queries on the store at `store`, or on the one its settings name.
  static std::unique_ptr<fxdesk::MainWindow> window_on(const fs::path& store,
                                                       bool remember_settings = false) {
    fxdesk::WindowOptions options;
    options.load_on_start = false;
    options.remember_settings = remember_settings;
    options.tracking.store_path = store;
    return std::make_unique<fxdesk::MainWindow>(options);
  }

  static std::string settings_file_text() {
    return file_text(QSettings(QSettings::IniFormat, QSettings::UserScope, "fxdesk", "fxdesk")
                         .fileName()
                         .toStdString());
  }

  app_test::TemporaryFolder folder_;
};

QString fact(fxdesk::SettingsDialog& dialog, const char* field) {
  const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(field));
  return label != nullptr ? label->text() : QStringLiteral("(no such fact)");
}

TEST_F(StoreSettings, ShowTheFactsOfTheStoreInUseOrWhyThereAreNone) {
  const fs::path path = folder_.path() / "events.sqlite";
  make_store(path);
  {
    auto window = window_on(path);
    const auto dialog = window->settings_dialog();
    EXPECT_EQ(fact(*dialog, "path").toStdString(), path.string());
    EXPECT_EQ(fact(*dialog, "layout"), QString::number(fxstore::EventStore::schema_version()));
    EXPECT_GT(fact(*dialog, "size_bytes").toLongLong(), 0);
    EXPECT_EQ(fact(*dialog, "events"), QStringLiteral("3"));
    EXPECT_EQ(fact(*dialog, "oldest"), QStringLiteral("2026-03-02"));
    EXPECT_EQ(fact(*dialog, "newest"), QStringLiteral("2026-03-04"));
    EXPECT_EQ(fact(*dialog, "last_save"), QStringLiteral("2026-03-11T14:00:00Z"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("storeProblem")), nullptr);
  }
  {
    // A typed path whose folder is missing is a typing error: no folder is made for it.
    const fs::path nowhere = folder_.path() / "no-such-folder" / "events.sqlite";
    auto window = window_on(nowhere);
    const auto dialog = window->settings_dialog();
    const auto* problem = dialog->findChild<QLabel*>(QStringLiteral("storeProblem"));
    ASSERT_NE(problem, nullptr);
    EXPECT_THAT(problem->text().toStdString(), HasSubstr("could not be opened"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("events")), nullptr);
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
  }
}

// A database chosen in the settings: its facts are the store's own, its address as given (it
// carries no password: libpq reads it from PGPASSFILE), and nothing for the days it lacks.
TEST_F(StoreSettings, ADatabaseChosenInTheSettingsShowsItsFacts) {
  std::string why_not;
  fxtest::PostgresServer* server = fxtest::shared_postgres(why_not);
  if (server == nullptr)
    GTEST_SKIP() << "no PostgreSQL server: " << why_not;
  const std::string address = server->fresh_database();
  auto window = window_on(folder_.path() / "events.sqlite");
  fxdesk::WindowChoices choices = window->choices();
  choices.store_address = address;
  window->apply_choices(choices);
  ASSERT_TRUE(window->tracking().store()) << window->messages().toStdString();

  const auto dialog = window->settings_dialog();
  EXPECT_EQ(dialog->store_box().address(), address);
  EXPECT_EQ(fact(*dialog, "path").toStdString(), address);
  EXPECT_EQ(fact(*dialog, "events"), QStringLiteral("0"));
  EXPECT_EQ(fact(*dialog, "oldest"), QString());
  EXPECT_EQ(fact(*dialog, "last_save"), QString());
}

TEST_F(StoreSettings, ANewAddressIsUsedAtOnceAndByTheNextWindow) {
  const fs::path other = folder_.path() / "other.sqlite";
  make_store(other);
  {
    auto first = window_on({}, true);
    ASSERT_TRUE(first->tracking().store());
    EXPECT_EQ(first->tracking().store()->path(), fxdesk::WindowStore::default_path());
    fxdesk::WindowChoices choices = first->choices();
    EXPECT_EQ(choices.store_address, "");
    choices.store_address = other.string();
    first->apply_choices(choices);
    ASSERT_TRUE(first->tracking().store());
    EXPECT_EQ(first->tracking().store()->path(), other);
    EXPECT_EQ(first->tracking().store_facts().facts.at("events"), fxcore::Value(3));
    EXPECT_THAT(first->messages().toStdString(), HasSubstr("now kept in " + other.string()));
    first->close();
  }
  auto second = window_on({}, true);
  EXPECT_EQ(second->choices().store_address, other.string());
  ASSERT_TRUE(second->tracking().store());
  EXPECT_EQ(second->tracking().store()->path(), other);

  // Empty is the default store again.
  fxdesk::WindowChoices choices = second->choices();
  choices.store_address.clear();
  second->apply_choices(choices);
  EXPECT_EQ(second->tracking().store()->path(), fxdesk::WindowStore::default_path());
}

TEST_F(StoreSettings, AnAddressWithAPasswordIsRefusedAndKeptNowhere) {
  const std::string secret = "pw-that-must-not-be-kept";
  const std::string with_password = "postgresql://ann:" + secret + "@127.0.0.1:9/fxdesk";
  auto window = window_on({}, true);

  const auto dialog = window->settings_dialog();
  dialog->store_box().address_field().setText(QString::fromStdString(with_password));
  EXPECT_FALSE(dialog->can_accept());
  EXPECT_THAT(dialog->store_box().shown_text().toStdString(), HasSubstr("carries a password"));
  EXPECT_THAT(dialog->store_box().shown_text().toStdString(), Not(HasSubstr(secret)));
  // Leaving the field takes the password out of it.
  emit dialog->store_box().address_field().editingFinished();
  EXPECT_EQ(dialog->store_box().address(), "postgresql://ann@127.0.0.1:9/fxdesk");
  EXPECT_TRUE(dialog->can_accept());
  EXPECT_THAT(dialog->store_box().shown_text().toStdString(), Not(HasSubstr(secret)));

  fxdesk::WindowChoices choices = window->choices();
  choices.store_address = with_password;
  try {
    window->apply_choices(choices);
    ADD_FAILURE() << "an address with a password was taken";
  } catch (const std::invalid_argument& refused) {
    EXPECT_THAT(refused.what(), Not(HasSubstr(secret)));
  }
  EXPECT_EQ(window->choices().store_address, "");
  EXPECT_EQ(window->tracking().store()->path(), fxdesk::WindowStore::default_path());
  window->close();
  EXPECT_THAT(settings_file_text(), Not(HasSubstr(secret)));
  window.reset();

  // Written into the settings file by hand, it is not used, said without the password, and gone
  // from the file once the window has saved its settings.
  {
    QSettings file(QSettings::IniFormat, QSettings::UserScope, "fxdesk", "fxdesk");
    file.setValue("store/address", QString::fromStdString(with_password));
  }
  auto next = window_on({}, true);
  EXPECT_THAT(next->messages().toStdString(), HasSubstr("carries a password"));
  EXPECT_THAT(next->messages().toStdString(), Not(HasSubstr(secret)));
  EXPECT_EQ(next->tracking().store()->path(), fxdesk::WindowStore::default_path());
  next->close();
  EXPECT_THAT(settings_file_text(), Not(HasSubstr(secret)));
}

TEST_F(StoreSettings, TheRepairOfADamagedStoreIsSaidOnTheStatusLineAndInMessages) {
  const fs::path path = folder_.path() / "events.sqlite";
  make_store(path);
  {
    // Every page after the schema's scribbled over: none of the rows can be read.
    std::string bytes = file_text(path);
    for (std::size_t at = 4096; at < bytes.size(); ++at)
      bytes[at] = '\xA5';
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  auto window = window_on(path);
  ASSERT_TRUE(window->tracking().store());
  const auto repair = window->tracking().store()->repair();
  ASSERT_TRUE(repair);
  ASSERT_TRUE(repair->set_aside);
  const std::string sentence = fxstore::describe(*repair, path);
  ASSERT_TRUE(fxdesk::wait_until(
      [&] { return window->messages().contains(QString::fromStdString(sentence)); }, 5s))
      << window->messages().toStdString();
  EXPECT_THAT(window->statusBar()->currentMessage().toStdString(), HasSubstr(sentence));
}

}  // namespace
