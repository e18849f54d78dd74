#include "store_check.hpp"

#include <algorithm>
#include <system_error>

namespace fxstore::detail {
namespace {

namespace fs = std::filesystem;

struct IndexEnd {
  std::string index;
  std::string first_column;
};

std::vector<IndexEnd> indexes_of(const Connection& connection, std::string_view table) {
  Statement query(connection,
                  "SELECT l.name, i.name FROM pragma_index_list(?1) l "
                  "JOIN pragma_index_info(l.name) i ON i.seqno = 0");
  query.bind(1, table);
  std::vector<IndexEnd> indexes;
  while (query.step())
    indexes.push_back({std::string(query.text(0)), std::string(query.text(1))});
  return indexes;
}

void reach(const Connection& connection, const std::string& sql) {
  Statement query(connection, sql);
  while (query.step()) {
  }
}

// Pages past the file's end are read as damage only when the log holds none of them.
std::optional<std::string> length_problem(const Connection& connection, const fs::path& path) {
  std::error_code error;
  fs::path log = path;
  log += "-wal";
  const auto log_size = fs::file_size(log, error);
  if (!error && log_size > 0)
    return std::nullopt;
  const auto file_size = fs::file_size(path, error);
  if (error)
    return std::nullopt;
  const auto pages = std::stoull(connection.text_of("PRAGMA page_count"));
  const auto page_size = std::stoull(connection.text_of("PRAGMA page_size"));
  if (file_size >= pages * page_size)
    return std::nullopt;
  return "the file is shorter than its " + std::to_string(pages) + " pages";
}

}  // namespace

std::string sql_name(std::string_view name) {
  std::string result = "\"";
  for (const char letter : name) {
    if (letter == '"')
      result += '"';
    result += letter;
  }
  result += '"';
  return result;
}

bool has_table(const Connection& connection, std::string_view table) {
  Statement query(connection, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
  query.bind(1, table);
  return query.step();
}

std::optional<std::string> quick_problem(const Connection& connection, const fs::path& path) {
  try {
    for (const std::string_view table : store_tables) {
      if (!has_table(connection, table))
        continue;
      const std::string name = sql_name(table);
      reach(connection, "SELECT min(rowid) FROM " + name);
      reach(connection, "SELECT max(rowid) FROM " + name);
      for (const IndexEnd& index : indexes_of(connection, table)) {
        const std::string from = "(" + sql_name(index.first_column) + ") FROM " + name +
                                 " INDEXED BY " + sql_name(index.index);
        reach(connection, "SELECT min" + from);
        reach(connection, "SELECT max" + from);
      }
    }
    return length_problem(connection, path);
  } catch (const StoreError& error) {
    if (!is_unreadable(error))
      throw;
    return std::string(error.what());
  }
}

std::vector<std::string> full_check(const Connection& connection, int limit) {
  std::vector<std::string> problems;
  try {
    Statement check(connection, "PRAGMA integrity_check(" + std::to_string(limit) + ")");
    while (check.step()) {
      // One problem may take several lines, headed by the database's name: one line each.
      std::string_view text = check.text(0);
      while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        if (line != "ok" && !line.starts_with("*** in database"))
          problems.emplace_back(line);
        text.remove_prefix(std::min(end + 1, text.size()));
      }
    }
  } catch (const StoreError& error) {
    if (!is_unreadable(error))
      throw;
    problems.emplace_back(error.what());
  }
  return problems;
}

bool tables_readable(const Connection& connection) {
  try {
    for (const std::string_view table : store_tables) {
      if (!has_table(connection, table))
        continue;
      Statement rows(connection, "SELECT * FROM " + sql_name(table) + " NOT INDEXED");
      while (rows.step()) {
        for (int column = 0; column < rows.column_count(); ++column)
          (void)sqlite3_column_bytes(rows.handle(), column);
      }
    }
    return true;
  } catch (const StoreError& error) {
    if (!is_unreadable(error))
      throw;
    return false;
  }
}

}  // namespace fxstore::detail
