#pragma once

// A plain connection to a store's file and the file's bytes, for what the store's own API does
// not show, and for making files the store must deal with.

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace fxstore::testing {

class RawDatabase {
 public:
  explicit RawDatabase(const std::filesystem::path& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
  }
  ~RawDatabase() { sqlite3_close(db_); }
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;

  void execute(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string message = error != nullptr ? error : "failed";
      sqlite3_free(error);
      throw std::runtime_error(message);
    }
  }
  /// The first column of the first row of `sql`, as text.
  std::string value(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    std::string result;
    if (sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(statement, 0);
      result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(statement);
    return result;
  }

 private:
  sqlite3* db_ = nullptr;
};

inline std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// A leaf page of the b-tree `name` (a table or an index) of a database file, in key order:
/// `which` 0 for the first, -1 for the last, otherwise the middle one; with its cell count.
struct Leaf {
  long page = 0;
  long cells = 0;
};
inline Leaf leaf_of(const std::filesystem::path& path, const std::string& name, int which) {
  RawDatabase raw(path);
  const long leaves = std::stol(
      raw.value("SELECT count(*) FROM dbstat WHERE name = '" + name + "' AND pagetype = 'leaf'"));
  const long index = which == 0 ? 0 : which < 0 ? leaves - 1 : leaves / 2;
  const std::string where = " FROM dbstat WHERE name = '" + name +
                            "' AND pagetype = 'leaf' ORDER BY path LIMIT 1 OFFSET " +
                            std::to_string(index);
  return {std::stol(raw.value("SELECT pageno" + where)),
          std::stol(raw.value("SELECT ncell" + where))};
}

/// Overwrites page `page` (counted from 1) of a closed database file with bytes no page holds.
inline void scribble_page(const std::filesystem::path& path, long page, long page_size = 4096) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp((page - 1) * page_size);
  const std::string garbage(static_cast<std::size_t>(page_size), '\xA5');
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

}  // namespace fxstore::testing
