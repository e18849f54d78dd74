/*
 * Names a CSV export after the "Date" cell of the table's first row and a label, and throws when
 * that cell cannot supply a name.
 */
#include "calendar_file_name.hpp"

#include <algorithm>

#include "fxcore/argument_type_error.hpp"
#include "kelo/errors.hpp"

namespace fxdesk {

std::string calendar_file_name(const kelo::RecordTable& table, std::string_view label) {
  if (table.empty())
    throw kelo::EmptyExportError("cannot name the CSV file: the list of records is empty");
  const auto& columns = table.columns();
  const auto date_column = std::find(columns.begin(), columns.end(), "Date");
  // A table without this column throws too, before the index below is worked out from the column's
  // position.
  if (date_column == columns.end())
    throw fxcore::MissingKeyError("Date");
  const auto& date = table.cell(0, static_cast<std::size_t>(date_column - columns.begin()));
  if (!date.is_text())
    throw fxcore::ArgumentTypeError("Date", "text", date.kind_name());

  std::string name = date.text();
  // A slash would be read as a folder separator: "01/05/2025" becomes "01-05-2025".
  std::replace_if(
      name.begin(), name.end(), [](char c) { return c == '/' || c == '\\' || c == '\0'; }, '-');
  name.append(" - ").append(label).append(" KELO Data.csv");
  return name;
}

}  // namespace fxdesk
