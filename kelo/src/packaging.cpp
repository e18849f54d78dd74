// Packaging of calendar records by output mode, with the optional filling and CSV file.

#include <string>
#include <string_view>

#include "kelo/kelo.hpp"

namespace kelo {
namespace {

// "<first Date> - <data_type> KELO Data.csv". The date comes from a remote page, so path
// separators and NUL in it become "-": the file always lands in the working directory.
std::string calendar_file_name(const Records& event_data, std::string_view data_type) {
  if (event_data.empty()) {
    throw EmptyExportError("cannot name the CSV file: the list of records is empty");
  }
  const Value& date = event_data.front().at("Date");
  if (!date.is_text())
    throw ArgumentTypeError("Date", "text", date.kind_name());

  std::string name = date.text();
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == '\0')
      c = '-';
  }
  name.append(" - ").append(data_type).append(" KELO Data.csv");
  return name;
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
    table.write_csv_file(calendar_file_name(event_data, label));
  return table;
}

}  // namespace kelo
