/*
 * Keeps the event store in a PostgreSQL database, running the SQL of each store operation in one
 * transaction. Calls go through guarded, which supplies an open connection and turns database
 * failures into StoreErrors; inside, Parameters sends values as text and PgRow reads the rows that
 * come back. Reads work on one repeatable-read snapshot. Writes take an advisory lock first; a
 * save then reads the stored rows, lets plan_save decide what changes, applies that plan and
 * commits. Values are matched to columns by position throughout, so the SQL, the arrays and the
 * row readers must agree on column order.
 */
#include "postgres_backend.hpp"

#include <pqxx/pqxx>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "change_detection.hpp"
#include "event_rows.hpp"
#include "fxstore/store_address.hpp"
#include "postgres_layout.hpp"

namespace fxstore::detail {
namespace {

using fxcore::CalendarEvent;

// Every save and import holds this lock until it commits: writers of any period take turns, so
// the change rows are computed once from what the previous writer committed, and the change
// log's order (its row ids) is the order of the commits, which the "changes since" cursor needs.
constexpr int write_lock = 2;

// Adds the table alias at the start and after every space, so the names in event_columns() must be
// separated by a comma and exactly one space: "id, day" becomes "e.id, e.day".
std::string events_table_columns() {
  std::string columns = event_columns();
  std::string prefixed = "e.";
  for (const char c : columns) {
    prefixed += c;
    if (c == ' ')
      prefixed += "e.";
  }
  return prefixed;
}

// The condition goes into the SQL as it stands, so it must be fixed text with placeholders, never
// a value. Postgres sorts NULLs last unless told otherwise, hence NULLS FIRST; the id settles
// ties, so the order is the same on every read.
std::string select_events_where(std::string_view condition) {
  return "SELECT " + events_table_columns() + " FROM fxdesk.events e WHERE " +
         std::string(condition) + " ORDER BY e.day NULLS FIRST, e.minute NULLS FIRST, e.id";
}

// Numbers placeholders upwards: from 1 with a count of 3 gives "$1, $2, $3", and a count of 0
// gives an empty text.
std::string numbered(std::size_t from, std::size_t count) {
  std::string text;
  for (std::size_t index = from; index < from + count; ++index) {
    if (!text.empty())
      text += ", ";
    text += "$" + std::to_string(index);
  }
  return text;
}

// Keeps the order of event_data_columns, which is also the order in which add_event and
// EventColumns supply the values.
std::string data_columns() {
  std::string text;
  for (const std::string_view column : event_data_columns) {
    if (!text.empty())
      text += ", ";
    text += column;
  }
  return text;
}

// The type of an event data column in the database.
std::string_view column_type(std::string_view column) {
  // The arrays are cast to these types, which must fit the table's columns because the unnested
  // values are inserted directly. Text is the fallback, so a new numeric column needs a case here
  // unless the _value rule already covers it.
  if (column == "minute")
    return "integer";
  if (column.ends_with("_value"))
    return "double precision";
  return "text";
}

// Many events in one statement: $1 to $23 an array of each data column, $24 the keys' array,
// $25 the time first and last seen, $26 listed; the new rows' keys and ids come back.
std::string insert_events_sql(std::string_view conflict) {
  // After the 23 data columns the index stands at 24, which numbers the keys' array. The later $25
  // and $26 are written out by hand and must move when a data column is added or removed. unnest
  // puts the nth element of every array into the nth row, so u.* yields the data columns and then
  // the key, as the INSERT list expects.
  std::string arrays;
  std::size_t index = 1;
  for (const std::string_view column : event_data_columns) {
    arrays += "$" + std::to_string(index++) + "::" + std::string(column_type(column)) + "[], ";
  }
  arrays += "$" + std::to_string(index) + "::text[]";
  return "INSERT INTO fxdesk.events (" + data_columns() +
         ", event_key, first_seen, last_seen, listed) SELECT u.*, $25::bigint, $25::bigint, "
         "$26::smallint FROM unnest(" +
         arrays + ") AS u " + std::string(conflict) + " RETURNING event_key, id";
}

// $1 to $23 the data, then last seen and the id.
std::string update_event_sql() {
  // With 23 data columns, numbered(1, 24) gives $1 to $24, the last of them for last_seen, and the
  // id becomes $25. The constant 1 sets listed, so updating an event that was marked gone lists it
  // again.
  constexpr std::size_t data = event_data_columns.size();
  return "UPDATE fxdesk.events SET (" + data_columns() + ", last_seen, listed) = (" +
         numbered(1, data + 1) + ", 1) WHERE id = $" + std::to_string(data + 2);
}

// The statements every connection prepares, by name.
const std::vector<std::pair<std::string, std::string>>& statements() {
  // Built once, on first use. Callers bind by position, so their add calls must follow the numbers
  // used here. In forget_looked_at the later day comes first: a stored range meets the reach when
  // it starts no later than the reach's end and ends no earlier than its start.
  static const std::vector<std::pair<std::string, std::string>> all = {
      {"looked_at",
       "SELECT first_day, last_day FROM fxdesk.looked_at WHERE source = $1 ORDER BY first_day"},
      {"forget_looked_at",
       "DELETE FROM fxdesk.looked_at WHERE source = $1 AND first_day <= $2 AND last_day >= $3"},
      {"add_looked_at",
       "INSERT INTO fxdesk.looked_at (source, first_day, last_day) VALUES ($1, $2, $3)"},
      {"events_of_period", select_events_where("e.source = $1 AND e.day BETWEEN $2 AND $3")},
      {"events_by_keys", select_events_where("e.event_key = ANY ($1::text[])")},
      {"events_of_indicator",
       select_events_where("e.source = $1 AND e.currency = $2 AND e.name = $3")},
      {"revisions_of_events",
       "SELECT event_id, field, old_value, new_value, changed_at FROM fxdesk.revisions "
       "WHERE event_id = ANY ($1::bigint[]) ORDER BY id"},
      {"insert_events", insert_events_sql("")},
      {"import_events", insert_events_sql("ON CONFLICT (event_key) DO NOTHING")},
      {"update_event", update_event_sql()},
      {"touch_event", "UPDATE fxdesk.events SET last_seen = $1 WHERE id = $2"},
      {"touch_period",
       "UPDATE fxdesk.events SET last_seen = $4 WHERE source = $1 AND day BETWEEN $2 AND $3 "
       "AND listed = 1 AND last_seen <> $4"},
      {"mark_gone", "UPDATE fxdesk.events SET listed = 0 WHERE id = $1"},
      {"insert_revision",
       "INSERT INTO fxdesk.revisions (event_id, field, old_value, new_value, changed_at) "
       "VALUES ($1, $2, $3, $4, $5)"},
      {"latest_change", "SELECT max(changed_at) FROM fxdesk.revisions"},
      {"changes_since",
       "SELECT r.field, r.old_value, r.new_value, r.changed_at, e.event_key, e.source, e.day, "
       "e.currency, e.name FROM fxdesk.revisions r JOIN fxdesk.events e ON e.id = r.event_id "
       "WHERE r.changed_at >= $1 ORDER BY r.id"},
  };
  return all;
}

// A failed conversion leaves the number at zero and raises nothing, so an empty text, which is how
// PgRow shows NULL, reads as 0. Callers that must tell NULL from 0 ask is_null first.
template <class Number>
Number number_from(std::string_view text) {
  Number number{};
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

// A result row read the way `read_event_row_from` reads one.
class PgRow {
 public:
  explicit PgRow(const pqxx::row& row) : row_(row) {}

  [[nodiscard]] bool is_null(int column) const { return field(column).is_null(); }
  // The view points into the result's own memory and is good only while that result lives; copy it
  // to keep it longer. NULL comes back as an empty view, the same as an empty text.
  [[nodiscard]] std::string_view text(int column) const {
    const pqxx::field value = field(column);
    return value.is_null() ? std::string_view() : std::string_view(value.c_str(), value.size());
  }
  [[nodiscard]] std::int64_t integer(int column) const {
    return number_from<std::int64_t>(text(column));
  }
  [[nodiscard]] std::optional<double> real(int column) const {
    if (is_null(column))
      return std::nullopt;
    return number_from<double>(text(column));
  }

 private:
  [[nodiscard]] pqxx::field field(int column) const {
    return row_[static_cast<pqxx::row::size_type>(column)];
  }
  // Refers to the caller's row without copying it, so the row must outlive this reader.
  const pqxx::row& row_;
};

// Statement parameters as texts, absent for NULL, handed to libpq as they are.
class Parameters {
 public:
  // The nth add fills placeholder $n, whichever overload is used. An absent text is kept as such
  // and sent as NULL, which is not the same as an empty text.
  Parameters& add(std::optional<std::string> text) {
    texts_.push_back(std::move(text));
    return *this;
  }
  Parameters& add(std::int64_t number) { return add(std::to_string(number)); }
  Parameters& add(std::chrono::sys_seconds at) {
    return add(static_cast<std::int64_t>(at.time_since_epoch().count()));
  }
  // Takes up one placeholder per data column, 23 in all, so whatever is added next starts at $24.
  Parameters& add_event(const CalendarEvent& event) {
    for (std::optional<std::string>& text : event_data_texts(event))
      add(std::move(text));
    return *this;
  }

  pqxx::result run(pqxx::transaction_base& transaction, const std::string& statement) {
    // The pointers borrow from texts_, which must not change until the statement has run. A null
    // pointer stands for SQL NULL.
    std::vector<const char*> pointers;
    pointers.reserve(texts_.size());
    for (const std::optional<std::string>& text : texts_)
      pointers.push_back(text ? text->c_str() : nullptr);
    return transaction.exec_prepared(statement, pqxx::prepare::make_dynamic_params(pointers));
  }

 private:
  std::vector<std::optional<std::string>> texts_;
};

// An array literal: {"a","b",NULL} with quotes and backslashes escaped.
class ArrayLiteral {
 public:
  void add(const std::optional<std::string>& element) {
    // An empty text_ marks the first element, which opens the brace; each later element starts
    // with a comma.
    text_ += text_.empty() ? '{' : ',';
    if (!element) {
      text_ += "NULL";
      return;
    }
    // Every text is quoted, so commas, braces and spaces need no escaping, an empty text stays an
    // element, and the word NULL as a text is not taken for a missing value. For example, a"b is
    // written as "a\"b".
    text_ += '"';
    for (const char c : *element) {
      if (c == '"' || c == '\\')
        text_ += '\\';
      text_ += c;
    }
    text_ += '"';
  }
  // The closing brace is added to a copy, so more elements may still follow. Without any element
  // the result is {}, a valid empty array.
  [[nodiscard]] std::string text() const { return text_.empty() ? "{}" : text_ + "}"; }

 private:
  std::string text_;
};

// Passing a list as one array parameter lets a single prepared statement serve any number of
// texts.
std::string text_array(const std::vector<std::string>& texts) {
  ArrayLiteral literal;
  for (const std::string& text : texts)
    literal.add(text);
  return literal.text();
}

// Events with their keys, as one statement's arrays, one per column.
struct EventColumns {
  // One array per data column, in the order of event_data_columns.
  std::array<ArrayLiteral, event_data_columns.size()> data;
  ArrayLiteral keys;
  std::size_t rows = 0;

  // Every array gains exactly one element per call, NULL included. Were one skipped, unnest would
  // pair later values with the wrong event. event_data_texts must give as many texts as there are
  // arrays, since the index is not checked.
  void add(const CalendarEvent& event, const std::string& key) {
    std::size_t column = 0;
    for (const std::optional<std::string>& text : event_data_texts(event))
      data[column++].add(text);
    keys.add(key);
    ++rows;
  }
};

// Events in batches of this many rows per statement, so that no statement grows without end.
constexpr std::size_t rows_per_insert = 2000;

// An event to insert under its key.
struct NewEvent {
  // Not owned: the event must stay in place until insert_events has read it.
  const CalendarEvent* event = nullptr;
  std::string key;
};

// Inserts `events` with `statement` ("insert_events" or "import_events"), first and last seen
// at `seen`, listed or (absent) imported; the ids of the rows made, by key.
std::unordered_map<std::string, std::int64_t> insert_events(
    pqxx::transaction_base& transaction, const std::string& statement,
    std::span<const NewEvent> events, std::chrono::sys_seconds seen,
    const std::optional<std::string>& listed);

// Columns are read by position, so only results of statements built with select_events_where fit
// here.
std::vector<EventRow> event_rows(const pqxx::result& result) {
  std::vector<EventRow> rows;
  rows.reserve(result.size());
  for (const pqxx::row& row : result)
    rows.push_back(read_event_row_from(PgRow(row)));
  return rows;
}

// The stored events of `events` with their revisions, read by the events' ids: the index of
// revisions by event answers that whatever the size of the store.
std::vector<StoredEvent> with_revisions(pqxx::transaction_base& transaction,
                                        const pqxx::result& events) {
  std::vector<EventRow> rows = event_rows(events);
  std::unordered_map<std::int64_t, std::size_t> index_of;
  index_of.reserve(rows.size());
  std::vector<StoredEvent> result;
  result.reserve(rows.size());
  ArrayLiteral ids;
  for (EventRow& row : rows) {
    // Remembers the event's position in the result, so that each revision finds its event without
    // a search. A position stays right when the vector grows, which a pointer into it need not.
    index_of.emplace(row.id, result.size());
    ids.add(std::to_string(row.id));
    result.push_back(std::move(row.stored));
  }
  // With no events there is nothing to ask for, and the second query is saved.
  if (result.empty())
    return result;
  for (const pqxx::row& revision :
       Parameters().add(ids.text()).run(transaction, "revisions_of_events")) {
    const PgRow row(revision);
    const auto found = index_of.find(row.integer(0));
    if (found == index_of.end())
      continue;
    // The statement orders revisions by id, so each event receives its own in the order they were
    // written.
    result[found->second].revisions.push_back(
        Revision{std::string(row.text(1)), std::string(row.text(2)), std::string(row.text(3)),
                 seconds_at(row.integer(4))});
  }
  return result;
}

// The ranges come sorted by their first day, as the statement orders them.
LookedAt looked_at(pqxx::transaction_base& transaction, const std::string& source) {
  LookedAt looked;
  for (const pqxx::row& row : Parameters().add(source).run(transaction, "looked_at")) {
    const PgRow range(row);
    looked.ranges.emplace_back(range.text(0), range.text(1));
  }
  return looked;
}

std::unordered_map<std::string, std::int64_t> insert_events(
    pqxx::transaction_base& transaction, const std::string& statement,
    std::span<const NewEvent> events, std::chrono::sys_seconds seen,
    const std::optional<std::string>& listed) {
  // Ids are looked up by key rather than by position, because the rows returned need not follow
  // the order of the input. With "import_events" a key that is already stored returns no row and
  // is therefore absent from the map.
  std::unordered_map<std::string, std::int64_t> ids;
  ids.reserve(events.size());
  // With 4500 events the batches hold 2000, 2000 and 500 rows. All of them run in the caller's
  // transaction, so a failure in a later batch undoes the earlier ones too.
  for (std::size_t start = 0; start < events.size(); start += rows_per_insert) {
    EventColumns columns;
    for (const NewEvent& row :
         events.subspan(start, std::min(rows_per_insert, events.size() - start)))
      columns.add(*row.event, row.key);
    Parameters parameters;
    for (const ArrayLiteral& column : columns.data)
      parameters.add(column.text());
    // These must come right after the data columns, as $24, $25 and $26 of the insert statement.
    parameters.add(columns.keys.text()).add(seen).add(listed);
    for (const pqxx::row& made : parameters.run(transaction, statement)) {
      const PgRow row(made);
      ids.emplace(row.text(0), row.integer(1));
    }
  }
  return ids;
}

// libpq's messages run on over several lines; a message of ours is one.
std::string first_line(const std::exception& error) {
  // Without a line break find gives npos, and substr then keeps the whole text.
  std::string_view text = error.what();
  text = text.substr(0, text.find('\n'));
  return std::string(text);
}

using ReadTransaction = pqxx::transaction<pqxx::repeatable_read, pqxx::read_only>;

// Holds one connection and reuses it from call to call. Every public operation is a single guarded
// call with its own transaction, so a failed one leaves nothing half written: a transaction
// destroyed before its commit is rolled back.
class PostgresBackend final : public Backend {
 public:
  explicit PostgresBackend(std::string address)
      : address_(std::move(address)), shown_(shown_address(address_)) {
    // Connects at once, so an unreachable server fails the construction, and the layout is brought
    // up to date before any store operation runs.
    guarded([&](pqxx::connection& connection) {
      bring_postgres_layout_up_to_date(connection, shown_);
      return 0;
    });
  }

  SaveResult save(const Period& period, std::span<const CalendarEvent> events,
                  std::chrono::sys_seconds now) override {
    const std::string source(fxcore::to_string(period.source));
    const std::string first = day_text(period.first);
    const std::string last = day_text(period.last);
    return guarded([&](pqxx::connection& connection) {
      // Returning here, before any plan is made, keeps an empty result from marking the period's
      // stored events as gone or recording the period as looked at.
      if (events.empty()) {
        // The clients answer a failed fetch with an empty result: it is no reading of the period.
        ReadTransaction transaction(connection);
        return SaveResult{{}, !looked_at(transaction, source).overlaps(first, last), now};
      }
      // The default isolation, read committed, matters here: each statement sees what was
      // committed before it began, so the reads after the lock include the previous writer's rows.
      // Under repeatable read the snapshot would date from before the wait for the lock.
      pqxx::work transaction(connection);
      hold_write_lock(transaction);
      const LookedAt looked = looked_at(transaction, source);
      // The period's rows come first, because held_elsewhere looks up only the keys that are not
      // among them.
      HeldRows held{event_rows(Parameters().add(source).add(first).add(last).run(
                        transaction, "events_of_period")),
                    {}};
      held_elsewhere(transaction, events, held);

      SavePlan plan = plan_save(period, events, held, looked, now);
      // The new events in one statement, then the other writes one by one.
      std::vector<NewEvent> new_events;
      for (const RowWrite& row : plan.writes) {
        if (row.action == RowWrite::Action::insert)
          new_events.push_back({row.event, row.key});
      }
      // This statement has no conflict clause, so a key that is already stored fails the whole
      // save instead of being passed over. Every planned insert therefore has an id in the map.
      const auto made = insert_events(transaction, "insert_events", new_events, now, "1");
      // Runs parallel to plan.writes: a revision names its event by its index there. That is why
      // all rows are written before any revision, as a new event has no id until then.
      std::vector<std::int64_t> ids(plan.writes.size());
      for (std::size_t index = 0; index < plan.writes.size(); ++index) {
        const RowWrite& row = plan.writes[index];
        ids[index] = row.action == RowWrite::Action::insert ? made.at(row.key)
                                                            : write_row(transaction, row, now);
      }
      // The latest stamp has to be read before this save adds its own revisions, or it would find
      // itself. The write lock keeps other saves from adding one in between.
      const auto stamp = change_stamp(now, latest_change_stamp(transaction));
      for (const RevisionWrite& revision : plan.revisions) {
        Parameters()
            .add(ids[revision.row])
            .add(std::string(revision.field))
            .add(revision.old_text)
            .add(revision.new_text)
            .add(stamp)
            .run(transaction, "insert_revision");
      }
      stamp_changes(plan.result, stamp);
      // One statement stamps every event the result listed in the period, rather than one each.
      Parameters().add(source).add(first).add(last).add(now).run(transaction, "touch_period");
      // The ranges that meet the reach are deleted before the new one is added; in the other order
      // the delete could take the new range away as well. The reach's last day is bound first
      // because the statement compares it with first_day.
      const LookedAtUpdate update = look_at(period, looked);
      Parameters()
          .add(source)
          .add(update.reach_last)
          .add(update.reach_first)
          .run(transaction, "forget_looked_at");
      Parameters().add(source).add(update.first).add(update.last).run(transaction, "add_looked_at");
      // Rows, revisions and the range looked at become visible together, and the write lock is
      // released with the transaction.
      transaction.commit();
      return std::move(plan.result);
    });
  }

  std::size_t import_releases(std::span<const CalendarEvent> events,
                              std::chrono::sys_seconds seen_at) override {
    return guarded([&](pqxx::connection& connection) {
      pqxx::work transaction(connection);
      hold_write_lock(transaction);
      std::vector<NewEvent> new_events;
      new_events.reserve(events.size());
      for (const CalendarEvent& event : events)
        new_events.push_back({&event, fxcore::event_key(event)});
      // Only rows really inserted return an id, so the size counts the new events. Those already
      // stored keep their data and times, and no revision is written for them.
      const std::size_t added =
          insert_events(transaction, "import_events", new_events, seen_at, std::nullopt).size();
      transaction.commit();
      return added;
    });
  }

  Changes changes_since(std::chrono::sys_seconds since) override {
    return guarded([&](pqxx::connection& connection) {
      ReadTransaction transaction(connection);
      Changes changes;
      // The start is inclusive: a caller passing the stamp of the last change it saw gets the
      // changes with that stamp again. Rows come in the order of their ids.
      for (const pqxx::row& result : Parameters().add(since).run(transaction, "changes_since")) {
        const PgRow row(result);
        const std::string_view field = row.text(0);
        const std::optional<ChangeKind> kind = change_kind_of(field, row.text(1), row.text(2));
        // A revision for which change_kind_of gives no kind is left out of the answer.
        if (!kind)
          continue;
        Change change;
        change.kind = *kind;
        // For a change of the listed mark the texts are left unset; the kind alone tells what
        // happened.
        if (field != listed_field) {
          change.old_text = row.text(1);
          change.new_text = row.text(2);
        }
        change.at = seconds_at(row.integer(3));
        change.event_key = row.text(4);
        change.source = source_from_text(row.text(5));
        change.date = day_from_text(row.text(6));
        change.currency = row.text(7);
        change.name = row.text(8);
        changes.push_back(std::move(change));
      }
      return changes;
    });
  }

  std::vector<StoredEvent> history(fxcore::EventSource source, std::string_view currency,
                                   std::string_view name) override {
    return guarded([&](pqxx::connection& connection) {
      // The events and their revisions are read by two statements. The shared snapshot keeps a
      // save that commits between them from showing revisions newer than the event's own values.
      ReadTransaction transaction(connection);
      return with_revisions(transaction, Parameters()
                                             .add(std::string(fxcore::to_string(source)))
                                             .add(std::string(currency))
                                             .add(std::string(name))
                                             .run(transaction, "events_of_indicator"));
    });
  }

  std::vector<StoredEvent> events(const Period& period) override {
    return guarded([&](pqxx::connection& connection) {
      ReadTransaction transaction(connection);
      return with_revisions(transaction, Parameters()
                                             .add(std::string(fxcore::to_string(period.source)))
                                             .add(day_text(period.first))
                                             .add(day_text(period.last))
                                             .run(transaction, "events_of_period"));
    });
  }

  StoreInfo info() override {
    return guarded([&](pqxx::connection& connection) {
      ReadTransaction transaction(connection);
      StoreInfo info;
      // exec1 insists on exactly one row, which an aggregate without GROUP BY gives even for an
      // empty table. The layout subquery must find one row at most, or the statement fails. The
      // sizes include indexes as well as the tables.
      const pqxx::row facts = transaction.exec1(
          "SELECT (SELECT version FROM fxdesk.layout), count(*), min(day), max(day), "
          "max(last_seen), pg_total_relation_size('fxdesk.events') + "
          "pg_total_relation_size('fxdesk.revisions') + pg_total_relation_size('fxdesk.looked_at') "
          "FROM fxdesk.events");
      const PgRow row(facts);
      info.layout = static_cast<int>(row.integer(0));
      info.events = static_cast<std::size_t>(row.integer(1));
      info.oldest = day_from_text(row.text(2));
      info.newest = day_from_text(row.text(3));
      // In an empty store the maximum is NULL, which would otherwise read as second 0, so
      // last_save is left unset.
      if (!row.is_null(4))
        info.last_save = seconds_at(row.integer(4));
      info.size_bytes = static_cast<std::uintmax_t>(row.integer(5));
      return info;
    });
  }

 private:
  static std::optional<std::chrono::sys_seconds> latest_change_stamp(
      pqxx::transaction_base& transaction) {
    const pqxx::result latest = Parameters().run(transaction, "latest_change");
    // max() returns one row even when there are no revisions, so the first row exists; its NULL
    // then means that nothing has changed yet.
    const PgRow row(latest[0]);
    if (row.is_null(0))
      return std::nullopt;
    return seconds_at(row.integer(0));
  }

  static void hold_write_lock(pqxx::transaction_base& transaction) {
    // Waits until no other transaction holds the same pair of numbers. The server frees the lock
    // when the transaction ends, by commit or rollback, so there is no unlock call to forget.
    transaction.exec("SELECT pg_advisory_xact_lock(" + std::to_string(postgres_lock_class) + ", " +
                     std::to_string(write_lock) + ")");
  }

  // Adds to `held` the events of the result's keys that the store holds on other days.
  static void held_elsewhere(pqxx::transaction_base& transaction,
                             std::span<const CalendarEvent> events, HeldRows& held) {
    // The views point at the keys inside held.in_period, which must stay unchanged while this set
    // is in use. Only held.elsewhere is filled below.
    std::unordered_set<std::string_view> in_period;
    in_period.reserve(held.in_period.size());
    for (const EventRow& row : held.in_period)
      in_period.insert(row.key);
    std::vector<std::string> missing;
    // An event stored for 5 March and now reported for 12 March is not among the rows of a period
    // from 10 to 16 March; asking by key finds it. A stored event without a day is found the same
    // way, since NULL matches no BETWEEN.
    for (const CalendarEvent& event : events) {
      std::string key = fxcore::event_key(event);
      if (!in_period.contains(key))
        missing.push_back(std::move(key));
    }
    if (missing.empty())
      return;
    for (EventRow& row :
         event_rows(Parameters().add(text_array(missing)).run(transaction, "events_by_keys")))
      held.elsewhere.emplace(row.key, std::move(row));
  }

  // Carries out one write of a save's plan other than an insert; the row's id.
  static std::int64_t write_row(pqxx::transaction_base& transaction, const RowWrite& row,
                                std::chrono::sys_seconds now) {
    switch (row.action) {
      case RowWrite::Action::insert:
        break;  // all in one statement beforehand
      // The order is the data, the time seen and then the id, as update_event_sql numbers them.
      case RowWrite::Action::update:
        Parameters().add_event(*row.event).add(now).add(row.id).run(transaction, "update_event");
        break;
      // Changes only last_seen; unlike an update, it leaves the listed mark alone.
      case RowWrite::Action::touch:
        Parameters().add(now).add(row.id).run(transaction, "touch_event");
        break;
      // Keeps the row and its last_seen. Because listed is now 0, the later touch_period passes
      // over it, so last_seen still tells when the event was last reported.
      case RowWrite::Action::mark_gone:
        Parameters().add(row.id).run(transaction, "mark_gone");
        break;
    }
    return row.id;
  }

  // The open connection; a new one when there is none or the last one broke.
  pqxx::connection& connected() {
    // Prepared statements belong to one server session, so a new connection must prepare them all
    // again. It is stored in the member only after that has worked; a failure on the way leaves no
    // half-prepared connection for the next call.
    if (connection_ && connection_->is_open())
      return *connection_;
    connection_.reset();
    auto connection = std::make_unique<pqxx::connection>(address_);
    // Notices ("relation already exists, skipping") are not the user's concern.
    connection->set_variable("client_min_messages", "warning");
    for (const auto& [name, sql] : statements())
      connection->prepare(name, sql);
    connection_ = std::move(connection);
    return *connection_;
  }

  // Runs `work` on the connection; the database's failures become StoreErrors naming the store
  // by its address without a password, and a broken connection is dropped for the next call.
  template <class Work>
  std::invoke_result_t<Work, pqxx::connection&> guarded(Work&& work) {
    try {
      // The call is not tried again when the connection breaks; the next one reconnects. The
      // specific handlers stand before pqxx::failure, their common base, which would otherwise
      // catch everything. Exceptions outside that family pass through unchanged.
      return work(connected());
    } catch (const pqxx::broken_connection& error) {
      connection_.reset();
      throw StoreError("the event store " + shown_ + " cannot be reached: " + first_line(error), 0);
    } catch (const pqxx::in_doubt_error& error) {
      connection_.reset();
      throw StoreError("the event store " + shown_ +
                           " lost its connection while committing; the save may or may not be "
                           "kept: " +
                           first_line(error),
                       0);
    } catch (const pqxx::sql_error& error) {
      // The server answered with an error, so the connection is kept. The transaction has already
      // been rolled back while the exception left the work.
      throw StoreError("the event store " + shown_ + " failed: " + first_line(error), 0);
    } catch (const pqxx::failure& error) {
      connection_.reset();
      throw StoreError("the event store " + shown_ + " failed: " + first_line(error), 0);
    }
  }

  // The full address, kept for reconnecting; messages use shown_ instead.
  std::string address_;
  std::string shown_;
  std::unique_ptr<pqxx::connection> connection_;
};

}  // namespace

// Uses a short-lived connection of its own and reports the layout that postgres_layout_found
// returns. It does not go through PostgresBackend, whose constructor would bring the layout up to
// date, and a check should not do that.
int check_postgres_store(const std::string& address) {
  const std::string shown = shown_address(address);
  try {
    pqxx::connection connection(address);
    return postgres_layout_found(connection, shown);
  } catch (const pqxx::failure& error) {
    throw StoreError("the event store " + shown + " cannot be read: " + first_line(error), 0);
  }
}

// Throws StoreError when the server cannot be reached, since the constructor already connects.
std::unique_ptr<Backend> open_postgres_store(const std::string& address) {
  return std::make_unique<PostgresBackend>(address);
}

}  // namespace fxstore::detail
