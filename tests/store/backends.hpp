#pragma once

// The store's back-ends for the tests that hold for both: a SQLite file in a temporary folder,
// or a fresh database of the PostgreSQL server the tests share. PostgreSQL cases skip, saying
// why, where no server can be started.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "../support/postgres_server.hpp"
#include "fxstore/event_store.hpp"
#include "store_fixture.hpp"

namespace fxstore::testing {

enum class Backend : std::uint8_t { sqlite, postgresql };

inline constexpr std::array all_backends = {Backend::sqlite, Backend::postgresql};

inline std::string backend_name(Backend backend) {
  return backend == Backend::sqlite ? "SQLite" : "PostgreSQL";
}

// Test names and failures say the back-end's name, not its bytes.
inline void PrintTo(Backend backend, std::ostream* out) {
  *out << backend_name(backend);
}

/// Where one test's stores live.
class StorePlace {
 public:
  explicit StorePlace(Backend backend) : backend_(backend) {}

  /// Why the back-end cannot be tried here; empty when it can.
  [[nodiscard]] std::string unavailable() {
    if (backend_ == Backend::sqlite)
      return {};
    std::string why;
    server_ = fxtest::shared_postgres(why);
    return server_ != nullptr ? std::string() : "PostgreSQL cases skipped: " + why;
  }

  /// The address of a store no one has opened yet.
  [[nodiscard]] std::string fresh_address() {
    if (backend_ == Backend::postgresql)
      return server_->fresh_database();
    ++stores_;
    return (folder_.path() / ("store-" + std::to_string(stores_)) / "events.sqlite").string();
  }

  /// The shared server; null for SQLite.
  [[nodiscard]] fxtest::PostgresServer* server() const noexcept { return server_; }

 private:
  Backend backend_;
  TemporaryFolder folder_;
  fxtest::PostgresServer* server_ = nullptr;
  int stores_ = 0;
};

/// A fresh store on one back-end: `open` in the test's SetUp, skipping when it cannot run.
class StoreOnBackend {
 protected:
  /// Opens a fresh store on `backend`; the reason to skip when it cannot run here.
  [[nodiscard]] std::string open(Backend backend) {
    place.emplace(backend);
    if (std::string why = place->unavailable(); !why.empty())
      return why;
    address = place->fresh_address();
    store.emplace(address);
    return {};
  }

  std::optional<StorePlace> place;
  std::string address;
  std::optional<EventStore> store;
};

/// A test run once on each back-end.
class BackendTest : public StoreOnBackend, public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (const std::string why = open(GetParam()); !why.empty())
      GTEST_SKIP() << why;
  }
};

/// "SQLite", "PostgreSQL": test names by back-end.
struct BackendName {
  std::string operator()(const ::testing::TestParamInfo<Backend>& info) const {
    return backend_name(info.param);
  }
};

}  // namespace fxstore::testing
