#pragma once

/// @file
/// @brief `PostgresServer`: a real PostgreSQL 15 for the tests and benchmarks, made with
/// `initdb` in a temporary folder and listening on a free port of 127.0.0.1 only, stopped and
/// removed at the end.
///
/// The server asks for a password over TCP; it is random, kept in a password file readable by
/// its owner only, and handed to libpq through `PGPASSFILE`, as a desk would. Run as root,
/// `initdb` and `postgres` (which refuse root) run as the `postgres` system user, or `nobody`.
///
/// Under ctest one server serves every store test: `postgres_server start|stop <state file>`
/// runs as the fixture around them and `FXDESK_TEST_POSTGRES` names its state file; a test
/// program run on its own starts a server of its own.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace fxtest {

class PostgresServer {
 public:
  /// @brief Starts a fresh server. `durable` keeps the server's usual flushing to disk (for
  /// benchmarks); tests run without it.
  /// @throws std::runtime_error with the reason when it cannot be started
  [[nodiscard]] static std::unique_ptr<PostgresServer> start(bool durable = false);
  /// @brief The server another process started and described in `state_file`; not stopped by
  /// this object.
  [[nodiscard]] static std::unique_ptr<PostgresServer> attach(
      const std::filesystem::path& state_file);

  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  /// @brief Writes what `attach` reads, and leaves the server running for another process.
  void hand_over(const std::filesystem::path& state_file);
  /// @brief Stops the server and removes its folder.
  void stop_and_remove();

  /// @brief Stops the server, keeping its data: a database going away under its clients.
  void pause();
  /// @brief Starts a paused server again on the same port.
  void resume();

  /// @brief Sets `PGPASSFILE` of this process (and the children it starts) to the server's
  /// password file.
  void use_password_file() const;

  /// @brief "postgresql://fxdesk@127.0.0.1:<port>/<database>", without the password.
  [[nodiscard]] std::string address(std::string_view database) const;
  /// @brief A new, empty database with a name no other test uses; its address.
  [[nodiscard]] std::string fresh_database();
  /// @brief Runs `sql` in `database` (as the server's superuser).
  void execute(std::string_view database, const std::string& sql) const;

  [[nodiscard]] int port() const noexcept { return port_; }

 private:
  PostgresServer() = default;
  void run_server_command(const std::string& action) const;

  std::filesystem::path folder_;
  int port_ = 0;
  bool owned_ = false;
  bool durable_ = false;
  int databases_made_ = 0;
};

/// @brief The server this process's tests share (the ctest fixture's, or one started now and
/// stopped at exit), with `PGPASSFILE` set; null when there is none, `why_not` then saying why
/// ("PostgreSQL 15 is not installed (no /usr/lib/postgresql/15/bin/initdb)").
[[nodiscard]] PostgresServer* shared_postgres(std::string& why_not);

}  // namespace fxtest
