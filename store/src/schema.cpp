#include "schema.hpp"

#include <array>
#include <string>

namespace fxstore::detail {
namespace {

// Version 1: events by identity, and one revision row per changed field.
constexpr const char* version_1 = R"sql(
CREATE TABLE events (
  id INTEGER PRIMARY KEY,
  event_key TEXT NOT NULL UNIQUE,
  source TEXT NOT NULL,
  page_id TEXT NOT NULL,
  day TEXT,
  minute INTEGER,
  time_text TEXT NOT NULL,
  currency TEXT NOT NULL,
  country_code TEXT NOT NULL,
  name TEXT NOT NULL,
  impact TEXT NOT NULL,
  actual TEXT NOT NULL,
  actual_value REAL,
  actual_unit TEXT NOT NULL,
  actual_mark TEXT NOT NULL,
  forecast TEXT NOT NULL,
  forecast_value REAL,
  forecast_unit TEXT NOT NULL,
  forecast_mark TEXT NOT NULL,
  previous TEXT NOT NULL,
  previous_value REAL,
  previous_unit TEXT NOT NULL,
  previous_mark TEXT NOT NULL,
  previous_revised_from TEXT NOT NULL,
  detail_url TEXT NOT NULL,
  first_seen INTEGER NOT NULL,
  last_seen INTEGER NOT NULL
);
CREATE INDEX events_by_day ON events (source, day);
CREATE TABLE revisions (
  id INTEGER PRIMARY KEY,
  event_id INTEGER NOT NULL REFERENCES events (id),
  field TEXT NOT NULL,
  old_value TEXT NOT NULL,
  new_value TEXT NOT NULL,
  changed_at INTEGER NOT NULL
);
CREATE INDEX revisions_by_event ON revisions (event_id);
)sql";

// Version 2: which events the latest save of their day listed (1), no longer listed (0) or
// never saw because they were imported (NULL); the days each source was looked at, so that only
// events appearing on a day seen before count as added; indexes for an indicator's history and
// for the changes since a time. A version-1 file counts every stored event as listed and the span
// of its days as looked at.
constexpr const char* version_2 = R"sql(
ALTER TABLE events ADD COLUMN listed INTEGER;
UPDATE events SET listed = 1;
CREATE TABLE looked_at (
  source TEXT NOT NULL,
  first_day TEXT NOT NULL,
  last_day TEXT NOT NULL
);
CREATE INDEX looked_at_by_day ON looked_at (source, first_day);
INSERT INTO looked_at (source, first_day, last_day)
  SELECT source, MIN(day), MAX(day) FROM events WHERE day IS NOT NULL GROUP BY source;
CREATE INDEX events_by_indicator ON events (source, currency, name, day, minute);
CREATE INDEX revisions_by_time ON revisions (changed_at);
)sql";

// Step n brings a file from version n to version n + 1.
constexpr std::array<const char*, current_schema_version> steps = {version_1, version_2};

int user_version(const Connection& connection) {
  Statement query(connection, "PRAGMA user_version");
  return query.step() ? static_cast<int>(query.integer(0)) : 0;
}

bool marked(const Connection& connection) {
  return connection.text_of("PRAGMA application_id") == std::to_string(store_application_id);
}

void refuse_layout(int found) {
  if (found > current_schema_version) {
    throw StoreError("the event store was written by a newer version of this program (layout " +
                         std::to_string(found) + "); it was left as it is",
                     0);
  }
}

// Runs the steps from layout `from` to `to` and marks the file as ours, inside the caller's
// transaction.
void run_steps(Connection& connection, int from, int to) {
  for (int version = from; version < to; ++version)
    connection.execute(steps[static_cast<std::size_t>(version)]);
  // The pragmas take no parameters; the values are constants of this program.
  connection.execute(("PRAGMA user_version = " + std::to_string(to)).c_str());
  connection.execute(("PRAGMA application_id = " + std::to_string(store_application_id)).c_str());
}

}  // namespace

void refuse_newer_layout(int layout) {
  refuse_layout(layout);
}

void bring_up_to_date(Connection& connection) {
  if (user_version(connection) == current_schema_version && marked(connection))
    return;
  if (sqlite3_db_readonly(connection.handle(), "main") == 1)
    return;  // a read-only store is read as it is; writing it fails
  Transaction transaction(connection, Transaction::Kind::write);
  // Read again inside the transaction: another process may have upgraded the file meanwhile.
  const int found = user_version(connection);
  refuse_layout(found);
  run_steps(connection, found, current_schema_version);
  transaction.commit();
}

void create_layout(Connection& connection, int layout) {
  refuse_layout(layout);
  Transaction transaction(connection, Transaction::Kind::write);
  run_steps(connection, 0, layout);
  transaction.commit();
}

}  // namespace fxstore::detail
