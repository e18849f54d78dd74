// This week's Forex Factory calendar as a CSV file, from the client's rich events: a figure the
// page leaves empty stays an empty cell, never a made-up 0.
//
//   week_to_csv <file.csv> < api-key-file
//
// A failed fetch is reported by the client; the program then writes no file, says so on
// standard error and ends with status 1.

#include <kelo/kelo.hpp>

#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "api_key.hpp"

namespace {

// One CSV field: quoted when it holds a comma, a quote or a line break.
std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos)
    return std::string(text);
  std::string quoted = "\"";
  for (const char c : text)
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

std::string iso_date(const std::optional<std::chrono::year_month_day>& date) {
  if (!date)
    return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date->year()),
                static_cast<unsigned>(date->month()), static_cast<unsigned>(date->day()));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: week_to_csv <file.csv> < api-key-file\n";
    return 2;
  }
  const auto key = read_api_key();
  if (!key)
    return 2;
  try {
    kelo::ForexFactory client(*key);
    // The client prints its failures as one line; hearing one tells the fetch failed.
    bool failed = false;
    client.set_message_listener([&failed](std::string_view line) {
      failed = failed || line.starts_with("Error fetching") || line.starts_with("An error");
    });
    const fxcore::CalendarEvents events = client.get_week_events();
    if (failed) {
      std::cerr << "week_to_csv: the calendar could not be fetched; nothing written\n";
      return 1;
    }

    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << "date,time,currency,impact,event,actual,forecast,previous\n";
    for (const fxcore::CalendarEvent& event : events) {
      file << iso_date(event.date) << ',' << csv_field(event.time_text) << ','
           << csv_field(event.currency) << ',' << fxcore::to_string(event.impact) << ','
           << csv_field(event.name) << ',' << csv_field(event.actual.text) << ','
           << csv_field(event.forecast.text) << ',' << csv_field(event.previous.text) << '\n';
    }
    file.close();
    if (!file) {
      std::cerr << "week_to_csv: cannot write " << argv[1] << '\n';
      return 1;
    }
    std::cout << events.size() << " events written to " << argv[1] << '\n';
  } catch (const std::exception& error) {
    std::cerr << "week_to_csv: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
