/*
 * Creates, upgrades and inspects the event store's tables in PostgreSQL. Both entry points take
 * the state that look() reads, let refuse() throw for a database that must not be touched, and
 * then act on the version number. The upgrade does this twice, first in a read-only transaction
 * and then under an advisory lock, because the state may change while it waits. The table steps
 * and the version row are committed together, so the recorded version matches the tables.
 */
#include "postgres_layout.hpp"

#include <pqxx/pqxx>

#include <array>
#include <optional>

#include "fxstore/store_error.hpp"

namespace fxstore::detail {
namespace {

// The second advisory key, used with postgres_lock_class. Programs exclude each other only while
// they use the same pair.
constexpr int layout_lock = 1;

// Layout 1: the file's layout 2 in the database's types. Days are ISO texts compared bytewise
// (COLLATE "C"), times Unix seconds.
constexpr const char* layout_1 = R"sql(
CREATE SCHEMA fxdesk;
CREATE TABLE fxdesk.layout (
  application text PRIMARY KEY,
  version integer NOT NULL
);
CREATE TABLE fxdesk.events (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  event_key text NOT NULL UNIQUE,
  source text NOT NULL,
  page_id text NOT NULL,
  day text COLLATE "C",
  minute integer,
  time_text text NOT NULL,
  currency text NOT NULL,
  country_code text NOT NULL,
  name text NOT NULL,
  impact text NOT NULL,
  actual text NOT NULL,
  actual_value double precision,
  actual_unit text NOT NULL,
  actual_mark text NOT NULL,
  forecast text NOT NULL,
  forecast_value double precision,
  forecast_unit text NOT NULL,
  forecast_mark text NOT NULL,
  previous text NOT NULL,
  previous_value double precision,
  previous_unit text NOT NULL,
  previous_mark text NOT NULL,
  previous_revised_from text NOT NULL,
  detail_url text NOT NULL,
  first_seen bigint NOT NULL,
  last_seen bigint NOT NULL,
  listed smallint
);
CREATE INDEX events_by_day ON fxdesk.events (source, day);
CREATE INDEX events_by_indicator ON fxdesk.events (source, currency, name, day, minute);
CREATE TABLE fxdesk.revisions (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  event_id bigint NOT NULL REFERENCES fxdesk.events (id),
  field text NOT NULL,
  old_value text NOT NULL,
  new_value text NOT NULL,
  changed_at bigint NOT NULL
);
CREATE INDEX revisions_by_event ON fxdesk.revisions (event_id);
CREATE INDEX revisions_by_time ON fxdesk.revisions (changed_at);
CREATE TABLE fxdesk.looked_at (
  source text NOT NULL,
  first_day text COLLATE "C" NOT NULL,
  last_day text COLLATE "C" NOT NULL
);
CREATE INDEX looked_at_by_day ON fxdesk.looked_at (source, first_day);
)sql";

// Step n brings the tables from layout n to layout n + 1.
constexpr std::array<const char*, postgres_layout_version> steps = {layout_1};

// The key of our row in fxdesk.layout. With another text, look() would find no version in an
// existing store and refuse() would reject it as foreign.
constexpr const char* application = "fxdesk event store";

// No schema means a database without a store; a schema without a layout means somebody else's
// tables; a layout means our store at that version.
struct Found {
  bool schema = false;
  bool layout_table = false;
  std::optional<int> layout;
};

Found look(pqxx::transaction_base& transaction) {
  Found found;
  found.schema = !transaction.exec("SELECT 1 FROM pg_namespace WHERE nspname = 'fxdesk'").empty();
  // to_regclass gives NULL for a missing table, where selecting from it would fail and abort the
  // transaction.
  found.layout_table =
      transaction.exec1("SELECT to_regclass('fxdesk.layout') IS NOT NULL")[0].as<bool>();
  if (found.layout_table) {
    const pqxx::result version = transaction.exec_params(
        "SELECT version FROM fxdesk.layout WHERE application = $1", application);
    // The table may exist without our row; the layout then stays empty.
    if (!version.empty())
      found.layout = version[0][0].as<int>();
  }
  return found;
}

// Throws when the tables must be left as they are.
void refuse(const Found& found, const std::string& shown) {
  if (found.layout && *found.layout > postgres_layout_version) {
    throw StoreError("the event store " + shown +
                         " was written by a newer version of this program (layout " +
                         std::to_string(*found.layout) + "); it was left as it is",
                     0);
  }
  // A database with neither schema nor layout passes, since the store can still be created there.
  if (found.schema && !found.layout) {
    throw StoreError("the database " + shown +
                         " has a schema \"fxdesk\" that is not an event store's; it was left as "
                         "it is",
                     0);
  }
}

}  // namespace

int postgres_layout_found(pqxx::connection& connection, const std::string& shown) {
  pqxx::read_transaction transaction(connection);
  const Found found = look(transaction);
  refuse(found, shown);
  // After refuse(), an empty layout can only mean that the schema does not exist.
  if (!found.layout)
    throw StoreError("there is no event store in the database " + shown, 0);
  return *found.layout;
}

void bring_postgres_layout_up_to_date(pqxx::connection& connection, const std::string& shown) {
  {
    // Looked at first without a lock or a write: the usual case, a store that is up to date.
    pqxx::read_transaction transaction(connection);
    const Found found = look(transaction);
    refuse(found, shown);
    // An empty optional never equals a number, so a database without a store goes on to be
    // created.
    if (found.layout == postgres_layout_version)
      return;
  }
  // The block above has ended the read transaction; a pqxx connection allows one transaction at a
  // time.
  pqxx::work transaction(connection);
  // The lock lasts until commit or rollback, so an exception releases it too. At the default read
  // committed level, the look that follows sees what the previous holder committed.
  transaction.exec("SELECT pg_advisory_xact_lock(" + std::to_string(postgres_lock_class) + ", " +
                   std::to_string(layout_lock) + ")");
  // Looked at again under the lock: another program may have created or upgraded the tables.
  const Found found = look(transaction);
  refuse(found, shown);
  // A new database counts as layout 0, so the loop starts with steps[0], which creates layout 1.
  const int from = found.layout.value_or(0);
  if (from == postgres_layout_version)
    return;
  for (int version = from; version < postgres_layout_version; ++version)
    transaction.exec(steps[static_cast<std::size_t>(version)]);
  // Runs after the steps because the first one creates this table. A new store gets a row; an
  // upgraded one has its version overwritten.
  transaction.exec_params(
      "INSERT INTO fxdesk.layout (application, version) VALUES ($1, $2) "
      "ON CONFLICT (application) DO UPDATE SET version = excluded.version",
      application, postgres_layout_version);
  transaction.commit();
}

}  // namespace fxstore::detail
