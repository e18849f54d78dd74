/*
 * Checks or repairs a store, taking the Postgres or the file route by what the path spells. A file
 * is identified first, and only one recognised as ours is opened for the full check. For a
 * database address, repair comes down to the same check.
 */
#include "fxstore/maintenance.hpp"

#include <system_error>

#include "file_identity.hpp"
#include "fxstore/store_address.hpp"
#include "postgres_backend.hpp"
#include "sqlite.hpp"
#include "store_check.hpp"
#include "store_file.hpp"

namespace fxstore {

CheckResult check_store(const std::filesystem::path& path) {
  if (names_database(path.native())) {
    // The server keeps its own pages whole: what is left to check is that the tables are ours
    // and of a layout this program reads.
    return CheckResult{detail::check_postgres_store(parse_store_address(path.native()).database),
                       {}};
  }
  const detail::FileIdentity identity = detail::identify(path, detail::busy_timeout_ms);
  if (identity.kind == detail::FileKind::missing)
    throw StoreError("there is no event store at " + path.string(), SQLITE_CANTOPEN);
  if (identity.kind != detail::FileKind::ours)
    throw StoreError(detail::refusal(path, identity), SQLITE_NOTADB);
  CheckResult result;
  result.layout = identity.layout;
  // A damaged store still reports the layout found in its header. The damage is returned as a
  // problem, not thrown, and the full check is skipped.
  if (identity.damaged) {
    result.problems.emplace_back("its tables cannot be read");
    return result;
  }
  const detail::Connection connection(path, detail::busy_timeout_ms, detail::Access::read_only);
  result.problems = detail::full_check(connection);
  return result;
}

std::optional<Repair> repair_store(const std::filesystem::path& path) {
  if (names_database(path.native())) {
    (void)check_store(path);
    // Reached only when the check did not throw; no value means that nothing was repaired.
    return std::nullopt;
  }
  return detail::repair_store_file(path);
}

}  // namespace fxstore
