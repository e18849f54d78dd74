// This month's FX Street calendar (the eight major currencies) as a JSON array on standard
// output, one object per event with the widget's eight texts.
//
//   fx_street_month_json [time-zone] < api-key-file      (time zone default: the library's)
//
// A failed fetch is reported by the client; the program then writes no array, says so on
// standard error and ends with status 1, so that a script never takes a failure for an empty
// month.

#include <brellin/brellin.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "api_key.hpp"

namespace {

// A JSON string literal for `text` (UTF-8 passes through unchanged).
std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + '"';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::cerr << "usage: fx_street_month_json [time-zone] < api-key-file\n";
    return 2;
  }
  const auto key = read_api_key();
  if (!key)
    return 2;
  try {
    brellin::Brellin client(*key);
    if (argc == 2)
      client.set_timezone(argv[1]);
    // The client prints its failures as one line; hearing one tells the fetch failed.
    bool failed = false;
    client.set_message_listener([&failed](std::string_view line) {
      failed = failed || line.starts_with("Error fetching") || line.starts_with("An error");
    });
    const brellin::WidgetEvents events = client.month();
    if (failed) {
      std::cerr << "fx_street_month_json: the calendar could not be fetched\n";
      return 1;
    }
    std::cout << "[";
    const char* event_separator = "\n";
    for (const brellin::WidgetEvent& event : events) {
      std::cout << event_separator << "  {";
      const char* field_separator = "";
      for (const auto& [name, value] : event) {
        // The widget's fields are texts; anything else would be shown as null, never made up.
        std::cout << field_separator << json_string(name) << ": "
                  << (value.is_text() ? json_string(value.text()) : std::string("null"));
        field_separator = ", ";
      }
      std::cout << "}";
      event_separator = ",\n";
    }
    std::cout << (events.empty() ? "]\n" : "\n]\n");
  } catch (const std::exception& error) {
    std::cerr << "fx_street_month_json: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
