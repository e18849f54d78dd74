/*
 * Reads, checks and applies the row options of a result. Rows are filtered by date, sorted, cut to
 * the limit and only then reduced to the chosen fields, so a result can be sorted by a field that
 * is not printed and the limit counts rows that passed the filter. `check_selection` belongs
 * before `selected`, which treats an unknown field as an absent value and reports nothing.
 */
#include "row_selection.hpp"

#include <algorithm>

#include "command.hpp"
#include "fxproduct/quoted_text.hpp"

namespace fxcli {
namespace {

using fxcore::Value;

// The static value outlives the call, so a missing field can be returned by reference too.
const Value& field_value(const fxcore::Record& row, std::string_view field) {
  static const Value absent;
  const Value* value = row.find(field);
  return value != nullptr ? *value : absent;
}

std::optional<double> number_of(const Value& value) {
  if (value.kind() == Value::Kind::integer)
    return static_cast<double>(value.integer());
  if (value.kind() == Value::Kind::floating)
    return value.floating();
  return std::nullopt;
}

// Ascending order of two values of one field: numbers by value, texts by their bytes (ISO dates
// and times sort as they read), absent ones after all others.
bool before(const Value& left, const Value& right) {
  if (left.is_absent() || right.is_absent())
    return !left.is_absent() && right.is_absent();
  const auto left_number = number_of(left);
  const auto right_number = number_of(right);
  if (left_number && right_number)
    return *left_number < *right_number;
  // Where a field mixes kinds, numbers come before everything else that is present, and texts
  // before the remaining kinds.
  if (left_number || right_number)
    return left_number.has_value();
  const std::string* left_text = left.if_text();
  const std::string* right_text = right.if_text();
  if (left_text != nullptr && right_text != nullptr)
    return *left_text < *right_text;
  return left_text != nullptr && right_text == nullptr;
}

// A bare day such as 2024-05-01 has exactly ten characters; a longer text, such as
// 2024-05-01T08:30:00Z, is taken for an instant.
bool is_instant(const std::string& since) {
  return since.size() > 10;
}

void refuse_unknown(const std::string& option, const std::string& field,
                    const std::vector<std::string>& fields) {
  if (std::find(fields.begin(), fields.end(), field) != fields.end())
    return;
  std::string known;
  for (const auto& name : fields)
    known += (known.empty() ? "" : ", ") + name;
  throw UsageError(option + ": no field " + fxproduct::quoted_prefix(field, 24) +
                   " in this result (its fields: " + known + ")");
}

}  // namespace

RowSelection sort_order(RowSelection selection, const std::string& word) {
  // The last colon splits the word: "date:desc" gives the field "date", descending. Without a
  // colon `rfind` returns npos, and the `substr` below then takes the whole word.
  const std::size_t colon = word.rfind(':');
  selection.sort_field = word.substr(0, colon);
  selection.descending = false;
  if (colon != std::string::npos) {
    const std::string order = word.substr(colon + 1);
    if (order != "asc" && order != "desc")
      throw UsageError("--sort: the order after \":\" is asc or desc, not " +
                       fxproduct::quoted_prefix(order));
    selection.descending = order == "desc";
  }
  return selection;
}

void check_selection(const RowSelection& selection, const std::vector<std::string>& fields) {
  for (const auto& field : selection.fields)
    refuse_unknown("--fields", field, fields);
  if (!selection.sort_field.empty())
    refuse_unknown("--sort", selection.sort_field, fields);
  if (!selection.since.empty())
    refuse_unknown("--since", is_instant(selection.since) ? "instant" : "date", fields);
}

Sheet selected(Sheet sheet, const RowSelection& selection) {
  if (!selection.since.empty()) {
    const std::string field = is_instant(selection.since) ? "instant" : "date";
    std::erase_if(sheet.rows, [&](const fxcore::Record& row) {
      const std::string* text = field_value(row, field).if_text();
      return text == nullptr || *text < selection.since;
    });
  }
  if (!selection.sort_field.empty()) {
    // Descending order swaps the arguments instead of reversing the result, so rows with equal
    // values keep their original order in both directions.
    std::stable_sort(sheet.rows.begin(), sheet.rows.end(),
                     [&](const fxcore::Record& left, const fxcore::Record& right) {
                       const Value& a = field_value(left, selection.sort_field);
                       const Value& b = field_value(right, selection.sort_field);
                       // Absent values stay last in either order.
                       if (selection.descending && !a.is_absent() && !b.is_absent())
                         return before(b, a);
                       return before(a, b);
                     });
  }
  // The size is compared first because `resize` with a limit above it would append empty rows.
  if (selection.limit && sheet.rows.size() > *selection.limit)
    sheet.rows.resize(*selection.limit);
  if (!selection.fields.empty()) {
    std::vector<TableColumn> columns;
    for (const auto& field : selection.fields) {
      const auto shown = std::find_if(sheet.table.begin(), sheet.table.end(),
                                      [&](const TableColumn& c) { return c.field == field; });
      // A field the table did not show before gets its own name as heading and no colour.
      columns.push_back(shown != sheet.table.end() ? *shown : TableColumn{field, field, ""});
    }
    sheet.table = std::move(columns);
    sheet.fields = selection.fields;
  }
  return sheet;
}

}  // namespace fxcli
