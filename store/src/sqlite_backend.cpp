#include "sqlite_backend.hpp"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "backend.hpp"
#include "change_detection.hpp"
#include "event_rows.hpp"
#include "schema.hpp"
#include "store_file.hpp"

namespace fxstore::detail {

using detail::EventRow;
using detail::Listing;
using detail::LookedAt;
using detail::ResetOnExit;
using detail::Statement;
using fxcore::CalendarEvent;

namespace {

// A save that finds the store locked past the busy time-out is tried again this many times in
// all, waiting a little longer each time.
constexpr int write_attempts = 4;
constexpr std::chrono::milliseconds retry_pause{100};

std::string select_events_where(std::string_view condition) {
  return "SELECT " + detail::event_columns() + " FROM events WHERE " + std::string(condition) +
         " ORDER BY day, minute, id";
}

constexpr std::string_view revisions_of_indicator_sql =
    "SELECT r.event_id, r.field, r.old_value, r.new_value, r.changed_at FROM revisions r "
    "JOIN events e ON e.id = r.event_id "
    "WHERE e.source = ?1 AND e.currency = ?2 AND e.name = ?3 ORDER BY r.id";
constexpr std::string_view revisions_of_period_sql =
    "SELECT r.event_id, r.field, r.old_value, r.new_value, r.changed_at FROM revisions r "
    "JOIN events e ON e.id = r.event_id "
    "WHERE e.source = ?1 AND e.day BETWEEN ?2 AND ?3 ORDER BY r.id";

}  // namespace

// The open file and its prepared statements.
struct SqliteRows {
  // The file is brought up to date before the statements below are prepared.
  explicit SqliteRows(detail::OpenedFile opened) : connection(std::move(opened.connection)) {}

  std::unique_ptr<detail::Connection> connection;

  Statement looked_at_of_source{
      *connection, "SELECT first_day, last_day FROM looked_at WHERE source = ? ORDER BY first_day"};
  Statement forget_looked_at{
      *connection,
      "DELETE FROM looked_at WHERE source = ?1 AND first_day <= ?2 AND last_day >= ?3"};
  Statement add_looked_at{*connection,
                          "INSERT INTO looked_at (source, first_day, last_day) VALUES (?, ?, ?)"};
  Statement events_of_period{*connection,
                             select_events_where("source = ?1 AND day BETWEEN ?2 AND ?3")};
  Statement event_by_key{*connection, select_events_where("event_key = ?1")};
  Statement events_of_indicator{*connection,
                                select_events_where("source = ?1 AND currency = ?2 AND name = ?3")};
  Statement revisions_of_indicator{*connection, revisions_of_indicator_sql};
  Statement revisions_of_period{*connection, revisions_of_period_sql};
  Statement insert_event{*connection, detail::insert_event_sql("")};
  Statement import_event{*connection,
                         detail::insert_event_sql(" ON CONFLICT (event_key) DO NOTHING")};
  Statement update_event{*connection, detail::update_event_sql()};
  Statement touch_event{*connection, "UPDATE events SET last_seen = ? WHERE id = ?"};
  Statement touch_period{*connection,
                         "UPDATE events SET last_seen = ?4 WHERE source = ?1 AND day BETWEEN ?2 "
                         "AND ?3 AND listed = 1 AND last_seen <> ?4"};
  Statement mark_gone{*connection, "UPDATE events SET listed = 0 WHERE id = ?"};
  Statement insert_revision{*connection,
                            "INSERT INTO revisions (event_id, field, old_value, new_value, "
                            "changed_at) VALUES (?, ?, ?, ?, ?)"};
  Statement latest_change{*connection, "SELECT max(changed_at) FROM revisions"};
  Statement changes_since{
      *connection,
      "SELECT r.field, r.old_value, r.new_value, r.changed_at, e.event_key, e.source, e.day, "
      "e.currency, e.name FROM revisions r JOIN events e ON e.id = r.event_id "
      "WHERE r.changed_at >= ? ORDER BY r.id"};

  // Runs `work` between `begin` and COMMIT; rolls back when it throws.
  template <class Work>
  auto in_transaction(detail::Transaction::Kind kind, Work&& work) {
    detail::Transaction transaction(*connection, kind);
    auto result = work();
    transaction.commit();
    return result;
  }

  // Runs `work` in one write transaction, again from the start while another process holds the
  // store past the busy time-out.
  template <class Work>
  auto write(Work&& work) {
    for (int attempt = 1;; ++attempt) {
      try {
        return in_transaction(detail::Transaction::Kind::write, work);
      } catch (const StoreError& error) {
        if (!detail::is_busy(error) || attempt == write_attempts)
          throw;
        std::this_thread::sleep_for(retry_pause * attempt);
      }
    }
  }

  // Runs `work` in one read transaction, so that its queries see one state of the file even while
  // another process saves.
  template <class Work>
  auto read(Work&& work) {
    return in_transaction(detail::Transaction::Kind::read, work);
  }

  LookedAt looked_at(fxcore::EventSource source) {
    ResetOnExit done(looked_at_of_source);
    looked_at_of_source.bind(1, fxcore::to_string(source));
    LookedAt result;
    while (looked_at_of_source.step())
      result.ranges.emplace_back(looked_at_of_source.text(0), looked_at_of_source.text(1));
    return result;
  }

  // Adds the days of `period` to the days looked at, merged with the ranges it touches.
  void remember_looked_at(const Period& period, const LookedAt& before) {
    const std::string source(fxcore::to_string(period.source));
    const detail::LookedAtUpdate update = detail::look_at(period, before);
    forget_looked_at.bind(1, source);
    forget_looked_at.bind(2, update.reach_last);
    forget_looked_at.bind(3, update.reach_first);
    forget_looked_at.run();
    add_looked_at.bind(1, source);
    add_looked_at.bind(2, update.first);
    add_looked_at.bind(3, update.last);
    add_looked_at.run();
  }

  std::vector<EventRow> rows_of(Statement& query) {
    ResetOnExit done(query);
    std::vector<EventRow> rows;
    while (query.step())
      rows.push_back(detail::read_event_row(query));
    return rows;
  }

  std::optional<EventRow> row_by_key(const std::string& key) {
    ResetOnExit done(event_by_key);
    event_by_key.bind(1, key);
    if (!event_by_key.step())
      return std::nullopt;
    return detail::read_event_row(event_by_key);
  }

  std::optional<std::chrono::sys_seconds> latest_change_stamp() {
    ResetOnExit done(latest_change);
    if (!latest_change.step() || latest_change.is_null(0))
      return std::nullopt;
    return seconds_at(latest_change.integer(0));
  }

  void add_revision(std::int64_t event_id, std::string_view field, std::string_view old_text,
                    std::string_view new_text, std::chrono::sys_seconds at) {
    insert_revision.bind(1, event_id);
    insert_revision.bind(2, field);
    insert_revision.bind(3, old_text);
    insert_revision.bind(4, new_text);
    insert_revision.bind(5, static_cast<std::int64_t>(at.time_since_epoch().count()));
    insert_revision.run();
  }

  std::int64_t insert(Statement& statement, const CalendarEvent& event, const std::string& key,
                      std::chrono::sys_seconds seen, bool listed) {
    detail::bind_event_data(statement, event);
    const auto stamp = static_cast<std::int64_t>(seen.time_since_epoch().count());
    statement.bind(":event_key", std::string_view(key));
    statement.bind(":first_seen", stamp);
    statement.bind(":last_seen", stamp);
    if (listed)
      statement.bind(":listed", std::int64_t{1});
    else
      statement.bind_null(statement.parameter(":listed"));
    statement.run();
    return sqlite3_last_insert_rowid(connection->handle());
  }

  void update(std::int64_t id, const CalendarEvent& event, std::chrono::sys_seconds seen) {
    detail::bind_event_data(update_event, event);
    update_event.bind(":last_seen", static_cast<std::int64_t>(seen.time_since_epoch().count()));
    update_event.bind(":id", id);
    update_event.run();
  }

  void touch(std::int64_t id, std::chrono::sys_seconds seen) {
    touch_event.bind(1, static_cast<std::int64_t>(seen.time_since_epoch().count()));
    touch_event.bind(2, id);
    touch_event.run();
  }

  SaveResult save(const Period& period, std::span<const CalendarEvent> events,
                  std::chrono::sys_seconds now);

  // The stored events `events_query` selects, with the revisions `revisions_query` selects.
  std::vector<StoredEvent> with_revisions(Statement& events_query, Statement& revisions_query) {
    std::vector<EventRow> rows = rows_of(events_query);
    std::unordered_map<std::int64_t, std::size_t> index_of;
    index_of.reserve(rows.size());
    std::vector<StoredEvent> result;
    result.reserve(rows.size());
    for (EventRow& row : rows) {
      index_of.emplace(row.id, result.size());
      result.push_back(std::move(row.stored));
    }
    ResetOnExit done(revisions_query);
    while (revisions_query.step()) {
      const auto found = index_of.find(revisions_query.integer(0));
      if (found == index_of.end())
        continue;
      result[found->second].revisions.push_back(
          Revision{std::string(revisions_query.text(1)), std::string(revisions_query.text(2)),
                   std::string(revisions_query.text(3)), seconds_at(revisions_query.integer(4))});
    }
    return result;
  }
};

SaveResult SqliteRows::save(const Period& period, std::span<const CalendarEvent> events,
                            std::chrono::sys_seconds now) {
  const std::string source(fxcore::to_string(period.source));
  const std::string first = detail::day_text(period.first);
  const std::string last = detail::day_text(period.last);

  if (events.empty()) {
    // The clients answer a failed fetch with an empty result: it is no reading of the period.
    return read([&] {
      return SaveResult{{}, !looked_at(period.source).overlaps(first, last), now};
    });
  }

  return write([&] {
    const LookedAt looked = looked_at(period.source);
    events_of_period.bind(1, source);
    events_of_period.bind(2, first);
    events_of_period.bind(3, last);
    detail::HeldRows held{rows_of(events_of_period), {}};
    std::unordered_set<std::string_view> in_period;
    in_period.reserve(held.in_period.size());
    for (const EventRow& row : held.in_period)
      in_period.insert(row.key);
    for (const CalendarEvent& event : events) {
      std::string key = fxcore::event_key(event);
      if (in_period.contains(key) || held.elsewhere.contains(key))
        continue;
      if (std::optional<EventRow> row = row_by_key(key))
        held.elsewhere.emplace(std::move(key), std::move(*row));
    }

    detail::SavePlan plan = detail::plan_save(period, events, held, looked, now);
    std::vector<std::int64_t> ids(plan.writes.size());
    for (std::size_t index = 0; index < plan.writes.size(); ++index) {
      const detail::RowWrite& row = plan.writes[index];
      ids[index] = row.id;
      switch (row.action) {
        case detail::RowWrite::Action::insert:
          ids[index] = insert(insert_event, *row.event, row.key, now, true);
          break;
        case detail::RowWrite::Action::update:
          update(row.id, *row.event, now);
          break;
        case detail::RowWrite::Action::touch:
          touch(row.id, now);
          break;
        case detail::RowWrite::Action::mark_gone:
          mark_gone.bind(1, row.id);
          mark_gone.run();
          break;
      }
    }
    const auto stamp = detail::change_stamp(now, latest_change_stamp());
    for (const detail::RevisionWrite& revision : plan.revisions)
      add_revision(ids[revision.row], revision.field, revision.old_text, revision.new_text, stamp);
    detail::stamp_changes(plan.result, stamp);
    // One statement stamps every event the result listed in the period, rather than one each.
    touch_period.bind(1, source);
    touch_period.bind(2, first);
    touch_period.bind(3, last);
    touch_period.bind(4, static_cast<std::int64_t>(now.time_since_epoch().count()));
    touch_period.run();
    remember_looked_at(period, looked);
    return std::move(plan.result);
  });
}

namespace {

class SqliteBackend final : public Backend {
 public:
  SqliteBackend(std::filesystem::path path, const OpenOptions& options) : path_(std::move(path)) {
    detail::OpenedFile opened = detail::open_store_file(path_, options);
    note_repair(std::move(opened.repair));
    rows_ = std::make_unique<SqliteRows>(std::move(opened));
  }

  SaveResult save(const Period& period, std::span<const CalendarEvent> events,
                  std::chrono::sys_seconds now) override {
    return repairing([&](SqliteRows& rows) { return rows.save(period, events, now); });
  }

  std::size_t import_releases(std::span<const CalendarEvent> events,
                              std::chrono::sys_seconds seen_at) override {
    return repairing([&](SqliteRows& rows) {
      return rows.write([&] {
        std::size_t added = 0;
        for (const CalendarEvent& event : events) {
          rows.insert(rows.import_event, event, fxcore::event_key(event), seen_at, false);
          added += static_cast<std::size_t>(sqlite3_changes(rows.connection->handle()));
        }
        return added;
      });
    });
  }

  Changes changes_since(std::chrono::sys_seconds since) override {
    return repairing([&](SqliteRows& rows) {
      Statement& query = rows.changes_since;
      ResetOnExit done(query);
      query.bind(1, static_cast<std::int64_t>(since.time_since_epoch().count()));
      Changes changes;
      while (query.step()) {
        const std::string_view field = query.text(0);
        const std::optional<ChangeKind> kind =
            detail::change_kind_of(field, query.text(1), query.text(2));
        if (!kind)
          continue;
        Change change;
        change.kind = *kind;
        if (field != detail::listed_field) {
          change.old_text = query.text(1);
          change.new_text = query.text(2);
        }
        change.at = seconds_at(query.integer(3));
        change.event_key = query.text(4);
        change.source = detail::source_from_text(query.text(5));
        change.date = detail::day_from_text(query.text(6));
        change.currency = query.text(7);
        change.name = query.text(8);
        changes.push_back(std::move(change));
      }
      return changes;
    });
  }

  std::vector<StoredEvent> history(fxcore::EventSource source, std::string_view currency,
                                   std::string_view name) override {
    return repairing([&](SqliteRows& rows) {
      for (Statement* query : {&rows.events_of_indicator, &rows.revisions_of_indicator}) {
        query->bind(1, fxcore::to_string(source));
        query->bind(2, currency);
        query->bind(3, name);
      }
      return rows.read([&] {
        return rows.with_revisions(rows.events_of_indicator, rows.revisions_of_indicator);
      });
    });
  }

  std::vector<StoredEvent> events(const Period& period) override {
    const std::string first = detail::day_text(period.first);
    const std::string last = detail::day_text(period.last);
    return repairing([&](SqliteRows& rows) {
      for (Statement* query : {&rows.events_of_period, &rows.revisions_of_period}) {
        query->bind(1, fxcore::to_string(period.source));
        query->bind(2, first);
        query->bind(3, last);
      }
      return rows.read(
          [&] { return rows.with_revisions(rows.events_of_period, rows.revisions_of_period); });
    });
  }

  StoreInfo info() override {
    StoreInfo info;
    info.path = path_;
    for (const std::string_view suffix : {"", "-wal"}) {
      std::error_code error;
      std::filesystem::path file = path_;
      file += suffix;
      const auto size = std::filesystem::file_size(file, error);
      if (!error)
        info.size_bytes += size;
    }
    return repairing([&](SqliteRows& rows) {
      return rows.read([&] {
        const detail::Connection& connection = *rows.connection;
        info.layout = std::stoi(connection.text_of("PRAGMA user_version"));
        info.events = std::stoull(connection.text_of("SELECT count(*) FROM events"));
        Statement ends(connection, "SELECT min(day), max(day) FROM events");
        if (ends.step()) {
          info.oldest = detail::day_from_text(ends.text(0));
          info.newest = detail::day_from_text(ends.text(1));
        }
        Statement last_save(connection, "SELECT max(last_seen) FROM events");
        if (last_save.step() && !last_save.is_null(0))
          info.last_save = seconds_at(last_save.integer(0));
        return info;
      });
    });
  }

 private:
  // Runs `work` on the open store; when it meets damage, repairs the file and runs it again.
  template <class Work>
  std::invoke_result_t<Work, SqliteRows&> repairing(Work&& work) {
    try {
      return work(*rows_);
    } catch (const StoreError& error) {
      if (!detail::is_unreadable(error))
        throw;
    }
    // Damage the cheap look on opening did not reach: repaired now, and the call made again.
    rows_.reset();
    note_repair(detail::repair_store_file(path_));
    rows_ = std::make_unique<SqliteRows>(detail::open_store_file(path_, {}));
    return work(*rows_);
  }

  std::filesystem::path path_;
  std::unique_ptr<SqliteRows> rows_;
};

}  // namespace

std::unique_ptr<Backend> open_sqlite_store(const std::filesystem::path& path,
                                           const OpenOptions& options) {
  return std::make_unique<SqliteBackend>(path, options);
}

}  // namespace fxstore::detail
