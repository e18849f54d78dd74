/*
 * Supplies what the window tests need outside the window: a throwaway folder and a scoped change
 * of working directory, each undone by its destructor, and one table column read as display text.
 */
#include "window_fixture.hpp"

#include <stdlib.h>

#include <algorithm>
#include <stdexcept>

#include "value_text.hpp"

namespace app_test {

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "fxdesk-app-XXXXXX").native();
  // mkdtemp replaces the X's in place, so the pattern is a writable string and holds the real name
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::filesystem::remove_all(path_, ignored);
}

WorkingDirectory::WorkingDirectory(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

WorkingDirectory::~WorkingDirectory() {
  std::filesystem::current_path(previous_);
}

std::vector<std::string> column_texts(const kelo::RecordTable& table, std::string_view column) {
  const auto& columns = table.columns();
  const auto found = std::find(columns.begin(), columns.end(), column);
  // An unknown column gives the same empty list as a table without rows.
  if (found == columns.end())
    return {};
  const auto position = static_cast<std::size_t>(found - columns.begin());
  std::vector<std::string> texts;
  for (std::size_t row = 0; row < table.row_count(); ++row)
    texts.push_back(fxdesk::display_text(table.cell(row, position)).toStdString());
  return texts;
}

}  // namespace app_test
