#include "store_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>
#include <system_error>
#include <utility>

#include "schema.hpp"

namespace fxstore::detail {
namespace {

// Long enough to outlast another process's save of a month; a writer then retries on its own.
constexpr int busy_timeout_ms = 5000;

// Why the file cannot be used, or nothing when it passes the check. Errors other than "not a
// database" and "damaged" (a locked or unreadable file) are the caller's to see.
std::optional<std::string> problem_of(const Connection& connection) {
  try {
    Statement check(connection, "PRAGMA integrity_check(1)");
    if (!check.step())
      return std::nullopt;
    const std::string_view verdict = check.text(0);
    if (verdict == "ok")
      return std::nullopt;
    return "failed the integrity check: " + std::string(verdict);
  } catch (const StoreError& error) {
    if (!is_unreadable(error))
      throw;
    if (error.code() == SQLITE_NOTADB)
      return std::string("not a database");
    return "failed the integrity check: " + std::string(error.what());
  }
}

// Holds an exclusive lock on the store's folder while a damaged file is moved aside, so that two
// processes which found the same damage never both move a file: the second one looks again
// under the lock and finds the fresh store the first one made.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder)
      : descriptor_(
            ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (descriptor_ < 0)
      throw StoreError("cannot open the folder of the event store to repair it", 0);
    while (::flock(descriptor_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(descriptor_);
        throw StoreError("cannot lock the folder of the event store to repair it", 0);
      }
    }
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { ::close(descriptor_); }  // closing releases the lock

 private:
  int descriptor_;
};

std::string utc_stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

std::filesystem::path with_suffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

bool taken(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored) ||
         std::filesystem::exists(with_suffix(path, "-wal"), ignored);
}

// Renames `from` to `to`; false when `from` is gone (another process moved it first).
bool rename_or_throw(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (error == std::errc::no_such_file_or_directory)
    return false;
  if (error)
    throw StoreError("cannot move the unreadable event store aside: " + error.message(), 0);
  return true;
}

// Where the file at `path` was moved; nothing when it was gone already.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& path) {
  const std::filesystem::path base = with_suffix(path, ".unreadable-" + utc_stamp());
  std::filesystem::path target = base;
  for (int number = 2; taken(target); ++number)
    target = with_suffix(base, "-" + std::to_string(number));
  if (!rename_or_throw(path, target))
    return std::nullopt;
  for (const std::string_view companion : {"-wal", "-shm"})
    rename_or_throw(with_suffix(path, companion), with_suffix(target, companion));
  return target;
}

}  // namespace

OpenedFile open_store_file(const std::filesystem::path& path) {
  if (path.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
      throw StoreError("cannot create the folder of the event store: " + error.message(), 0);
  }
  OpenedFile opened;
  opened.connection = std::make_unique<Connection>(path, busy_timeout_ms);
  if (std::optional<std::string> problem = problem_of(*opened.connection)) {
    opened.connection.reset();
    const FolderLock repairing(path.parent_path());
    // Another process may have moved the damage aside while this one waited for the lock.
    opened.connection = std::make_unique<Connection>(path, busy_timeout_ms);
    problem = problem_of(*opened.connection);
    if (problem) {
      opened.connection.reset();
      if (std::optional<std::filesystem::path> moved = move_aside(path))
        opened.set_aside = SetAside{std::move(*moved), std::move(*problem)};
      opened.connection = std::make_unique<Connection>(path, busy_timeout_ms);
    }
  }
  refuse_newer_layout(*opened.connection);
  // WAL: readers never wait for a writer, and a killed writer leaves only an unfinished log tail
  // that the next opening ignores. synchronous=NORMAL syncs the log at checkpoints rather than
  // at every commit: a power cut may lose the last saves (they are fetched again on the next
  // refresh) but never damages the file, and a killed process loses nothing it committed.
  opened.connection->execute("PRAGMA journal_mode = WAL");
  opened.connection->execute("PRAGMA synchronous = NORMAL");
  opened.connection->execute("PRAGMA foreign_keys = ON");
  return opened;
}

}  // namespace fxstore::detail
