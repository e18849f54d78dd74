// `fxdesk config show`: the settings in effect, and where each comes from. The key itself is
// never shown, only whether there is one and where it is read from.

#include <cstdlib>
#include <filesystem>

#include "api_key.hpp"
#include "command.hpp"
#include "time_zones.hpp"

namespace fxcli {
namespace {

// Built without rows because it serves twice: `effective_settings` fills one, and the job carries
// another as its empty sheet, whose fields `read_command_line` hands to `check_selection` before
// the job runs.
Sheet settings_sheet() {
  Sheet sheet;
  sheet.fields = {"setting", "value", "origin"};
  sheet.table = {{"setting", "Setting", ""}, {"value", "Value", ""}, {"origin", "From", ""}};
  return sheet;
}

// Callers pass "" for a setting without a value; `text_or_absent` takes care of that case, so no
// caller has to.
void add_row(Sheet& sheet, const std::string& setting, const std::string& value,
             const std::string& origin) {
  sheet.rows.push_back({{"setting", fxcore::Value(setting)},
                        {"value", text_or_absent(value)},
                        {"origin", fxcore::Value(origin)}});
}

// With an error code passed, `exists` returns false where it would otherwise throw, so a path that
// cannot be examined shows as "not found" instead of ending the command.
bool fs_exists(const std::filesystem::path& file) {
  std::error_code ignored;
  return std::filesystem::exists(file, ignored);
}

std::string source_name(fxcore::EventSource source) {
  return source == fxcore::EventSource::fx_street ? "fxstreet" : "ff";
}

// Runs inside the job, once `read_command_line` has filled `line.options`. Settings that have a
// program option are read from there, already merged; source, zone, currencies and impact come
// straight from the settings file.
Sheet effective_settings(const CommandLine& line) {
  const fxproduct::Settings& file = line.settings;
  const ProgramOptions& options = line.options;
  auto given = [&line](const char* option) { return line.app.get_option(option)->count() > 0; };
  // Same precedence as `program_options`: with `--format csv` typed and a format in the file, the
  // origin is "option --format". A change to one must be made in the other.
  auto origin = [&](const char* option, bool in_file) {
    return given(option) ? std::string("option ") + option
           : in_file     ? std::string("settings file")
                         : std::string("default");
  };

  Sheet sheet = settings_sheet();
  add_row(sheet, "settings_file", line.settings_file ? line.settings_file->string() : "",
          line.settings_file && fs_exists(*line.settings_file) ? "found" : "not found");
  add_row(sheet, "service", options.service_address.value_or(""),
          origin("--service", file.service.has_value()));
  add_row(sheet, "key_file", options.key_file ? options.key_file->string() : "",
          origin("--key-file", file.key_file.has_value()));
  const char* variable = std::getenv(api_key_variable);
  // Null is tested before the first character is read; a variable set to nothing counts as no key.
  const bool key_in_environment = variable != nullptr && *variable != '\0';
  // A key file outranks the environment, so with both present the row says "read from the key
  // file". Just these fixed words go into the sheet, not the variable's text.
  add_row(sheet, "api_key",
          options.key_file     ? "read from the key file"
          : key_in_environment ? "set (not shown)"
                               : "",
          options.key_file     ? origin("--key-file", file.key_file.has_value())
          : key_in_environment ? std::string(api_key_variable)
                               : std::string("default"));
  add_row(sheet, "source", source_name(file.source.value_or(fxcore::EventSource::forex_factory)),
          file.source ? "settings file" : "default");
  add_row(sheet, "zone", file.zone.value_or(system_zone()), file.zone ? "settings file" : "system");
  // The set is ordered and holds no duplicates, so USD and EUR give "EUR,USD" however the file
  // lists them.
  std::string currencies;
  for (const auto& code : file.currencies.value_or(std::set<std::string>{}))
    currencies += (currencies.empty() ? "" : ",") + code;
  add_row(sheet, "currencies", currencies, file.currencies ? "settings file" : "default");
  add_row(sheet, "impact", file.impact ? std::string(fxcore::to_string(*file.impact)) : "",
          file.impact ? "settings file" : "default");
  add_row(sheet, "format", options.format ? output_format_name(*options.format) : "",
          origin("--format", file.format.has_value()));
  return sheet;
}

}  // namespace

void add_config_command(CommandLine& line) {
  CLI::App* config =
      line.app.add_subcommand("config", "The settings file and the settings in effect");
  config->require_subcommand(1);
  // Needed here and on `show`: an option unknown to `show` passes to `config` and from there to
  // the program, which lets `--format json` stand last.
  config->fallthrough();
  config->footer(
      "Settings are read from $XDG_CONFIG_HOME/fxdesk/config.toml (~/.config/fxdesk/config.toml): "
      "service, key_file, source, zone, currencies, impact and format; options override them. "
      "The file holds no key: name a private key file instead.\n\n"
      "Example:\n  fxdesk config show");
  CLI::App* show = config->add_subcommand("show", "The settings in effect, without secrets");
  show->fallthrough();
  show->footer("Example:\n  fxdesk config show --format json");
  // Called during parsing, before `line.options` is filled, so the settings are read later, in the
  // job. Both lambdas hold `line` by reference; it must outlive the job.
  show->callback([&line] {
    line.job = Job{"Reading the settings", false,
                   [&line](const RunContext&) {
                     return JobResult{effective_settings(line), {}};
                   },
                   settings_sheet()};
  });
}

}  // namespace fxcli
