#include "postgres_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pqxx/pqxx>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>
#include <vector>

extern char** environ;

namespace fxtest {
namespace {

namespace fs = std::filesystem;

const fs::path bin_folder = "/usr/lib/postgresql/15/bin";
constexpr const char* superuser = "fxdesk";

// The account the server runs as: ourselves, or an unprivileged one when we are root.
struct Account {
  std::optional<std::string> name;  // none: this process's own
  uid_t uid = 0;
  gid_t gid = 0;
};

Account server_account() {
  if (::geteuid() != 0)
    return {std::nullopt, ::geteuid(), ::getegid()};
  for (const char* name : {"postgres", "nobody"}) {
    if (const passwd* entry = ::getpwnam(name))
      return {std::string(name), entry->pw_uid, entry->pw_gid};
  }
  throw std::runtime_error("running as root and there is no unprivileged account to run initdb");
}

// Runs `arguments` as `account`, its output appended to `log`; its exit status.
int run(const Account& account, std::vector<std::string> arguments, const fs::path& log) {
  if (account.name)
    arguments.insert(arguments.begin(), {"/usr/sbin/runuser", "-u", *account.name, "--"});
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0)
    return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string last_lines(const fs::path& log) {
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() > 600)
    text = text.substr(text.size() - 600);
  return text;
}

int free_loopback_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0)
      ::close(fd);
    throw std::runtime_error("no free port on 127.0.0.1");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

std::string random_password() {
  constexpr std::string_view letters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
  std::string password;
  for (int index = 0; index < 24; ++index)
    password += letters[pick(device)];
  return password;
}

// Writes `text` to a new file only its owner may read.
void write_private(const fs::path& file, const std::string& text) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    if (fd >= 0)
      ::close(fd);
    throw std::runtime_error("cannot write " + file.string());
  }
  ::close(fd);
}

}  // namespace

std::unique_ptr<PostgresServer> PostgresServer::start(bool durable) {
  if (!fs::exists(bin_folder / "initdb"))
    throw std::runtime_error("PostgreSQL 15 is not installed (no " +
                             (bin_folder / "initdb").string() + ")");
  const Account account = server_account();
  std::string pattern = (fs::temp_directory_path() / "fxdesk-postgres-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  std::unique_ptr<PostgresServer> server(new PostgresServer);
  server->folder_ = pattern;
  server->owned_ = true;
  server->durable_ = durable;
  const fs::path& folder = server->folder_;
  const fs::path log = folder / "server.log";

  // initdb reads the password from a file the server's account can read, removed at once.
  const std::string password = random_password();
  const fs::path password_input = folder / "initdb-password";
  write_private(password_input, password + "\n");
  if (::chown(folder.c_str(), account.uid, account.gid) != 0 ||
      ::chown(password_input.c_str(), account.uid, account.gid) != 0)
    throw std::runtime_error("cannot give " + folder.string() + " to the server's account");
  const int made =
      run(account,
          {(bin_folder / "initdb").string(), "-D", (folder / "data").string(), "-U", superuser,
           "--auth-local=trust", "--auth-host=scram-sha-256", "--pwfile=" + password_input.string(),
           "-E", "UTF8", "--locale=C", "--no-sync"},
          log);
  fs::remove(password_input);
  if (made != 0)
    throw std::runtime_error("initdb failed: " + last_lines(log));
  write_private(folder / "pgpass", "*:*:*:" + std::string(superuser) + ":" + password + "\n");

  for (int attempt = 1;; ++attempt) {
    server->port_ = free_loopback_port();
    try {
      server->run_server_command("start");
      break;
    } catch (const std::runtime_error&) {
      if (attempt == 3)
        throw;
    }
  }
  return server;
}

void PostgresServer::run_server_command(const std::string& action) const {
  const Account account = server_account();
  std::string options = "-p " + std::to_string(port_) + " -k " + folder_.string() +
                        " -c listen_addresses=127.0.0.1 -c max_connections=200";
  if (!durable_)
    options += " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
  std::vector<std::string> arguments = {
      (bin_folder / "pg_ctl").string(), "-D", (folder_ / "data").string(), "-w", "-t", "60"};
  if (action == "start") {
    arguments.insert(arguments.end(),
                     {"-l", (folder_ / "postgres.log").string(), "-o", options, "start"});
  } else {
    arguments.insert(arguments.end(), {"-m", "fast", "stop"});
  }
  if (run(account, arguments, folder_ / "server.log") != 0)
    throw std::runtime_error("pg_ctl " + action + " failed: " + last_lines(folder_ / "server.log"));
}

std::unique_ptr<PostgresServer> PostgresServer::attach(const fs::path& state_file) {
  std::ifstream in(state_file);
  std::unique_ptr<PostgresServer> server(new PostgresServer);
  std::string folder;
  if (!std::getline(in, folder) || !(in >> server->port_))
    throw std::runtime_error("no PostgreSQL server is described in " + state_file.string());
  server->folder_ = folder;
  return server;
}

void PostgresServer::hand_over(const fs::path& state_file) {
  std::ofstream out(state_file);
  out << folder_.string() << "\n" << port_ << "\n";
  if (!out.flush())
    throw std::runtime_error("cannot write " + state_file.string());
  owned_ = false;
}

void PostgresServer::stop_and_remove() {
  if (folder_.empty())
    return;
  try {
    run_server_command("stop");
  } catch (const std::runtime_error&) {
    // Already stopped: the folder goes all the same.
  }
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
  folder_.clear();
}

PostgresServer::~PostgresServer() {
  if (owned_)
    stop_and_remove();
}

void PostgresServer::pause() {
  run_server_command("stop");
}

void PostgresServer::resume() {
  run_server_command("start");
}

void PostgresServer::use_password_file() const {
  ::setenv("PGPASSFILE", (folder_ / "pgpass").c_str(), 1);
}

std::string PostgresServer::address(std::string_view database) const {
  return "postgresql://" + std::string(superuser) + "@127.0.0.1:" + std::to_string(port_) + "/" +
         std::string(database);
}

std::string PostgresServer::fresh_database() {
  const std::string name = "store_" + std::to_string(::getpid()) + "_" +
                           std::to_string(++databases_made_) + "_" +
                           std::to_string(std::random_device{}() % 100000);
  execute("postgres", "CREATE DATABASE " + name);
  return address(name);
}

void PostgresServer::execute(std::string_view database, const std::string& sql) const {
  pqxx::connection connection(address(database));
  pqxx::nontransaction transaction(connection);
  transaction.exec(sql);
}

PostgresServer* shared_postgres(std::string& why_not) {
  static std::string reason;
  static const std::unique_ptr<PostgresServer> server = []() -> std::unique_ptr<PostgresServer> {
    try {
      std::unique_ptr<PostgresServer> found;
      if (const char* state = std::getenv("FXDESK_TEST_POSTGRES");
          state != nullptr && *state != '\0') {
        if (!fs::exists(state)) {
          reason =
              "the ctest fixture started no PostgreSQL server (see the test "
              "store.postgres.start)";
          return nullptr;
        }
        found = PostgresServer::attach(state);
      } else {
        found = PostgresServer::start();
      }
      found->use_password_file();
      return found;
    } catch (const std::exception& error) {
      reason = error.what();
      return nullptr;
    }
  }();
  why_not = reason;
  return server.get();
}

}  // namespace fxtest
