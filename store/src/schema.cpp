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

void refuse_layout(int found) {
  if (found > current_schema_version) {
    throw StoreError("the event store was written by a newer version of this program (layout " +
                         std::to_string(found) + ")",
                     0);
  }
}

}  // namespace

void refuse_newer_layout(const Connection& connection) {
  refuse_layout(user_version(connection));
}

void bring_up_to_date(Connection& connection) {
  if (user_version(connection) == current_schema_version)
    return;
  connection.execute("BEGIN IMMEDIATE");
  try {
    // Read again inside the transaction: another process may have upgraded the file meanwhile.
    const int found = user_version(connection);
    refuse_layout(found);
    for (int version = found; version < current_schema_version; ++version)
      connection.execute(steps[static_cast<std::size_t>(version)]);
    // The pragma takes no parameters; the value is a constant of this program.
    connection.execute(("PRAGMA user_version = " + std::to_string(current_schema_version)).c_str());
    connection.execute("COMMIT");
  } catch (...) {
    sqlite3_exec(connection.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace fxstore::detail
