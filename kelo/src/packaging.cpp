// Packaging of calendar records by output mode, with the optional filling and CSV file.

#include <algorithm>
#include <string>
#include <string_view>

#include "kelo/file_names.hpp"
#include "kelo/kelo.hpp"

namespace kelo {
namespace {

[[noreturn]] void throw_empty_export() {
  throw EmptyExportError("cannot name the CSV file: the list of records is empty");
}

std::string file_name_from_date(const Value& date, std::string_view data_type) {
  if (!date.is_text())
    throw ArgumentTypeError("Date", "text", date.kind_name());
  return calendar_file_name(date.text(), data_type);
}

std::string records_file_name(const Records& event_data, std::string_view data_type) {
  if (event_data.empty())
    throw_empty_export();
  return file_name_from_date(event_data.front().at("Date"), data_type);
}

// Gives an empty "Date" and then an empty "Time" the value of the record just above. The first
// record has none above it and keeps its empty values.
void fill_empty_dates_and_times(Records& event_data) {
  for (std::size_t position = 0; position < event_data.size(); ++position) {
    Record& record = event_data[position];
    for (const std::string_view key : {"Date", "Time"}) {
      Value& value = record.at(key);
      if (position > 0 && value.is_text() && value.text().empty()) {
        value = event_data[position - 1].at(key);
      }
    }
  }
}

}  // namespace

// The date comes from a remote page, so path separators and NUL in it become "-": the file
// always lands in the folder it is written to.
std::string calendar_file_name(std::string_view first_date, std::string_view data_type) {
  std::string name(first_date);
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == '\0')
      c = '-';
  }
  name.append(" - ").append(data_type).append(" KELO Data.csv");
  return name;
}

std::string calendar_file_name(const RecordTable& table, std::string_view data_type) {
  if (table.empty())
    throw_empty_export();
  const auto& columns = table.columns();
  const auto date_column = std::find(columns.begin(), columns.end(), "Date");
  if (date_column == columns.end())
    throw MissingKeyError("Date");
  return file_name_from_date(table.cell(0, static_cast<std::size_t>(date_column - columns.begin())),
                             data_type);
}

CalendarResult ForexFactory::save_and_return(Records event_data, TextArgument data_type,
                                             FlagArgument update_empty_date,
                                             FlagArgument save_to_csv) const {
  const std::string_view label = data_type.get("data_type");
  if (use_json) {
    if (update_empty_date.get())
      fill_empty_dates_and_times(event_data);
    return event_data;
  }
  RecordTable table(event_data);
  if (save_to_csv.get())
    table.write_csv_file(records_file_name(event_data, label));
  return table;
}

}  // namespace kelo
