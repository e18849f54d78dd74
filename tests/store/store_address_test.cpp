// Store addresses: which back-end an address names, and a password never taken from one nor
// repeated in a message.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fxstore/event_store.hpp"
#include "fxstore/store_address.hpp"

namespace fxstore {
namespace {

struct AddressCase {
  std::string address;
  std::optional<StoreAddress> expected;  // none: refused for its password
  std::string shown;
};

TEST(StoreAddressTest, NamesAFileOrADatabaseAndRefusesAPassword) {
  const std::vector<AddressCase> cases = {
      {"events.sqlite", StoreAddress{StoreKind::sqlite_file, "events.sqlite", ""}, "events.sqlite"},
      {"/home/ann/.local/share/fxdesk/events.sqlite",
       StoreAddress{StoreKind::sqlite_file, "/home/ann/.local/share/fxdesk/events.sqlite", ""},
       "/home/ann/.local/share/fxdesk/events.sqlite"},
      {"sqlite:/tmp/desk.sqlite", StoreAddress{StoreKind::sqlite_file, "/tmp/desk.sqlite", ""},
       "sqlite:/tmp/desk.sqlite"},
      {"postgresql://ann@db.desk.test/fxdesk",
       StoreAddress{StoreKind::postgresql, "", "postgresql://ann@db.desk.test/fxdesk"},
       "postgresql://ann@db.desk.test/fxdesk"},
      {"postgres://db.desk.test:5433/fxdesk?sslmode=require",
       StoreAddress{StoreKind::postgresql, "",
                    "postgres://db.desk.test:5433/fxdesk?sslmode=require"},
       "postgres://db.desk.test:5433/fxdesk"},
      // Ports of several hosts are not passwords.
      {"postgresql://db1:5432,db2:5433/fxdesk",
       StoreAddress{StoreKind::postgresql, "", "postgresql://db1:5432,db2:5433/fxdesk"},
       "postgresql://db1:5432,db2:5433/fxdesk"},
      {"postgresql://ann:s3cret@db.desk.test/fxdesk", std::nullopt,
       "postgresql://ann@db.desk.test/fxdesk"},
      {"postgresql://ann:@db.desk.test/fxdesk", std::nullopt,
       "postgresql://ann@db.desk.test/fxdesk"},
      {"postgresql://ann:s3c/r@t@db.desk.test/fxdesk", std::nullopt,
       "postgresql://ann@db.desk.test/fxdesk"},
      {"postgresql://db.desk.test/fxdesk?password=s3cret", std::nullopt,
       "postgresql://db.desk.test/fxdesk"},
      {"postgresql://db.desk.test/fxdesk?sslmode=require&sslpassword=s3cret", std::nullopt,
       "postgresql://db.desk.test/fxdesk"},
  };
  for (const AddressCase& each : cases) {
    SCOPED_TRACE(each.address);
    EXPECT_EQ(shown_address(each.address), each.shown);
    EXPECT_EQ(names_database(each.address), each.address.starts_with("postgres"));
    if (each.expected) {
      EXPECT_EQ(parse_store_address(each.address), *each.expected);
      continue;
    }
    // Refused before anything connects, by the address alone and by the store.
    for (const auto& attempt :
         {std::function<void()>([&] { (void)parse_store_address(each.address); }),
          std::function<void()>([&] { EventStore store(each.address); })}) {
      try {
        attempt();
        ADD_FAILURE() << "not refused";
      } catch (const StoreError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.find("s3c"), std::string::npos) << message;
        EXPECT_NE(message.find("PGPASSFILE"), std::string::npos) << message;
      }
    }
  }
}

}  // namespace
}  // namespace fxstore
