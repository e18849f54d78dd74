#include "output_format.hpp"

#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kelo/record_table.hpp"

namespace fxcli {
namespace {

using fxcore::Value;

// One text per cell of the table: the value as a person reads it, absent as empty.
std::string plain_text(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::absent:
      return {};
    case Value::Kind::text:
      return value.text();
    case Value::Kind::integer:
      return std::to_string(value.integer());
    case Value::Kind::floating:
      return fxcore::shortest_decimal(value.floating());
    case Value::Kind::text_list: {
      std::string joined;
      for (const auto& text : value.text_list())
        joined.append(joined.empty() ? "" : ", ").append(text);
      return joined;
    }
  }
  return {};
}

// Control characters (C0, DEL, and C1 written as UTF-8) become U+FFFD: a page must not be able to
// move the cursor or change colours. Line breaks and tabs would break the alignment too.
std::string printable(std::string_view text) {
  static constexpr std::string_view replacement = "\xEF\xBF\xBD";
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      result.append(replacement);
    } else if (byte == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      result.append(replacement);
      ++i;
    } else {
      result.push_back(text[i]);
    }
  }
  return result;
}

// Columns a terminal gives the text: one per code point (continuation bytes take none).
std::size_t display_width(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  }));
}

std::string_view colour_code(std::string_view mark) {
  if (mark == "high" || mark == "worse" || mark == "disagree")
    return "\x1b[31m";
  if (mark == "better")
    return "\x1b[32m";
  if (mark == "medium" || mark == "one_site")
    return "\x1b[33m";
  if (mark == "non_economic")
    return "\x1b[2m";
  return {};
}

constexpr std::string_view bold = "\x1b[1m";
constexpr std::string_view reset = "\x1b[0m";

const Value& field_of(const fxcore::Record& row, std::string_view field) {
  static const Value absent;
  const Value* value = row.find(field);
  return value != nullptr ? *value : absent;
}

nlohmann::ordered_json json_value(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::absent:
      return nullptr;
    case Value::Kind::text:
      return value.text();
    case Value::Kind::integer:
      return value.integer();
    case Value::Kind::floating:
      return value.floating();
    case Value::Kind::text_list:
      return value.text_list();
  }
  return nullptr;
}

nlohmann::ordered_json json_object(const Sheet& sheet, const fxcore::Record& row) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  // The object keeps its members in a vector: room for every field at once.
  object.get_ref<nlohmann::ordered_json::object_t&>().reserve(sheet.fields.size());
  for (const auto& field : sheet.fields)
    object[field] = json_value(field_of(row, field));
  return object;
}

std::string json_text(const nlohmann::ordered_json& json) {
  // Page texts are not always valid UTF-8; a bad byte becomes U+FFFD rather than an error.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

OutputFormat output_format_named(std::string_view name) {
  if (name == "table")
    return OutputFormat::table;
  if (name == "csv")
    return OutputFormat::csv;
  if (name == "json")
    return OutputFormat::json;
  if (name == "jsonl")
    return OutputFormat::jsonl;
  if (name == "ics")
    return OutputFormat::ics;
  if (name == "xlsx")
    return OutputFormat::xlsx;
  throw std::invalid_argument("unknown output format: " + std::string(name));
}

std::string output_format_name(OutputFormat format) {
  switch (format) {
    case OutputFormat::table:
      return "table";
    case OutputFormat::csv:
      return "csv";
    case OutputFormat::json:
      return "json";
    case OutputFormat::jsonl:
      return "jsonl";
    case OutputFormat::ics:
      return "ics";
    case OutputFormat::xlsx:
      return "xlsx";
  }
  return {};
}

std::string format_sheet(const Sheet& sheet, OutputFormat format, Colour colour) {
  switch (format) {
    case OutputFormat::table:
      return format_table(sheet, colour);
    case OutputFormat::csv:
      return format_csv(sheet);
    case OutputFormat::json:
      return format_json(sheet, false);
    case OutputFormat::jsonl:
      return format_json(sheet, true);
    case OutputFormat::ics:
    case OutputFormat::xlsx:
      break;
  }
  throw std::logic_error("format_sheet: " + output_format_name(format) + " writes no rows");
}

std::string format_table(const Sheet& sheet, Colour colour) {
  const std::size_t column_count = sheet.table.size();
  std::vector<std::vector<std::string>> cells;
  cells.reserve(sheet.rows.size());
  std::vector<std::size_t> widths(column_count);
  for (std::size_t c = 0; c < column_count; ++c)
    widths[c] = display_width(sheet.table[c].heading);
  for (const auto& row : sheet.rows) {
    auto& line = cells.emplace_back();
    for (std::size_t c = 0; c < column_count; ++c) {
      line.push_back(printable(plain_text(field_of(row, sheet.table[c].field))));
      widths[c] = std::max(widths[c], display_width(line.back()));
    }
  }

  std::string out;
  auto append_cell = [&](std::string_view text, std::size_t c, std::string_view code) {
    if (c > 0)
      out.append("  ");
    const bool painted = colour == Colour::on && !code.empty();
    if (painted)
      out.append(code);
    out.append(text);
    if (painted)
      out.append(reset);
    if (c + 1 < column_count)  // no trailing blanks after the last column
      out.append(widths[c] - display_width(text), ' ');
  };
  for (std::size_t c = 0; c < column_count; ++c)
    append_cell(sheet.table[c].heading, c, bold);
  out.push_back('\n');
  for (std::size_t r = 0; r < cells.size(); ++r) {
    for (std::size_t c = 0; c < column_count; ++c) {
      std::string_view code;
      if (!sheet.table[c].colour_field.empty()) {
        const Value& mark = field_of(sheet.rows[r], sheet.table[c].colour_field);
        if (const std::string* text = mark.if_text())
          code = colour_code(*text);
      }
      append_cell(cells[r][c], c, code);
    }
    // Empty cells at the end of a row leave no trailing blanks.
    while (!out.empty() && out.back() == ' ')
      out.pop_back();
    out.push_back('\n');
  }
  return out;
}

std::string format_csv(const Sheet& sheet) {
  std::vector<kelo::RecordTable::Column> columns;
  columns.reserve(sheet.fields.size());
  for (const auto& field : sheet.fields) {
    std::vector<Value> values;
    values.reserve(sheet.rows.size());
    for (const auto& row : sheet.rows)
      values.push_back(field_of(row, field));
    columns.push_back({field, std::move(values)});
  }
  return kelo::RecordTable::from_columns(std::move(columns)).to_csv();
}

std::string format_json(const Sheet& sheet, bool lines) {
  // One row's object at a time: the text is what dumping the whole array gives, without the
  // array of every row's objects held in memory at once.
  std::string out;
  if (!lines)
    out.push_back('[');
  for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
    if (!lines && i > 0)
      out.push_back(',');
    out.append(json_text(json_object(sheet, sheet.rows[i])));
    if (lines)
      out.push_back('\n');
  }
  if (!lines)
    out.append("]\n");
  return out;
}

}  // namespace fxcli
