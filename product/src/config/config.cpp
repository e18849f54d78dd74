/*
 * Reads the user's settings from a small TOML file and reports what is wrong with it as a
 * ConfigError that names the file and, where known, the line. read_settings checks and loads the
 * file, parse_settings parses its text, and SettingsReader checks each setting and converts it. A
 * missing file gives default Settings, and a setting the file leaves out keeps its default.
 */
#include "fxproduct/config.hpp"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "fxproduct/quoted_text.hpp"

namespace fxproduct {
namespace {

namespace fs = std::filesystem;

// A settings file is a few lines; anything much larger is not one.
constexpr std::uintmax_t largest_config_file = 64 * 1024;

// Converts a parsed table for one file. A bad value leaves through refuse, which throws, so the
// caller gets either complete settings or none.
class SettingsReader {
 public:
  SettingsReader(std::string_view name, fs::path folder)
      : name_(name), folder_(std::move(folder)) {}

  Settings read(const toml::table& table) {
    Settings settings;
    // Goes through the keys that are present instead of looking up the known ones, so a misspelt
    // name is refused rather than silently ignored.
    for (const auto& [key, node] : table) {
      const std::string_view setting = key.str();
      if (setting == "service")
        settings.service = text(setting, node);
      else if (setting == "key_file")
        settings.key_file = key_file(text(setting, node));
      else if (setting == "source")
        settings.source = source(setting, node);
      else if (setting == "zone")
        settings.zone = text(setting, node);
      else if (setting == "currencies")
        settings.currencies = currencies(setting, node);
      else if (setting == "impact")
        settings.impact = impact(setting, node);
      else if (setting == "format")
        settings.format = text(setting, node);
      else
        refuse(node, "unknown setting " + quoted_prefix(setting, 24) +
                         " (known: service, key_file, source, zone, currencies, impact, format)");
    }
    return settings;
  }

 private:
  [[noreturn]] void refuse(const toml::node& node, const std::string& reason) const {
    std::string where = name_;
    if (node.source().begin.line > 0)
      where += " line " + std::to_string(node.source().begin.line);
    throw ConfigError(where + ": " + reason);
  }

  // Nothing is converted to text: `zone = 3` is refused, and so is an empty string.
  std::string text(std::string_view setting, const toml::node& node) const {
    const auto* value = node.as_string();
    if (value == nullptr)
      refuse(node, std::string(setting) + " takes a text in quotes");
    if (value->get().empty())
      refuse(node, std::string(setting) + " is empty");
    return value->get();
  }

  // With HOME at /home/me, "~/keys/a" becomes /home/me/keys/a. Both characters of "~/" are cut
  // off, because joining a path that begins with a slash would discard the home folder. Without an
  // absolute HOME, the text is treated like any other relative path.
  fs::path key_file(const std::string& written) const {
    if (written.starts_with("~/")) {
      const char* home = std::getenv("HOME");
      if (home != nullptr && fs::path(home).is_absolute())
        return fs::path(home) / written.substr(2);
    }
    const fs::path path(written);
    // A relative path starts from the settings file's folder, so it means the same whatever
    // directory the program runs in.
    return path.is_absolute() ? path : folder_ / path;
  }

  fxcore::EventSource source(std::string_view setting, const toml::node& node) const {
    const std::string name = text(setting, node);
    if (name == "ff")
      return fxcore::EventSource::forex_factory;
    if (name == "fxstreet")
      return fxcore::EventSource::fx_street;
    refuse(node, "source " + quoted_prefix(name) + " is neither \"ff\" nor \"fxstreet\"");
  }

  // Codes are stored in their upper-case form, so ["usd", "USD"] gives a single USD. An empty list
  // is accepted and gives an empty set.
  std::set<std::string> currencies(std::string_view setting, const toml::node& node) const {
    const auto* list = node.as_array();
    if (list == nullptr)
      refuse(node, std::string(setting) + " takes a list of codes such as [\"USD\", \"EUR\"]");
    std::set<std::string> codes;
    for (const auto& item : *list) {
      const auto* code = item.as_string();
      if (code == nullptr)
        refuse(item, std::string(setting) + " takes a list of codes such as [\"USD\", \"EUR\"]");
      const auto known = known_currency(code->get());
      if (!known)
        refuse(item, "unknown currency " + quoted_prefix(code->get()));
      codes.insert(*known);
    }
    return codes;
  }

  fxcore::Impact impact(std::string_view setting, const toml::node& node) const {
    const std::string name = text(setting, node);
    if (name == "high")
      return fxcore::Impact::high;
    if (name == "medium")
      return fxcore::Impact::medium;
    refuse(node, "impact " + quoted_prefix(name) + " is neither \"high\" nor \"medium\"");
  }

  std::string name_;
  fs::path folder_;
};

}  // namespace

// An unset, empty or relative XDG_CONFIG_HOME falls back to HOME under the same test. With neither
// usable there is no default file.
std::optional<fs::path> default_config_file() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME");
      config != nullptr && fs::path(config).is_absolute())
    return fs::path(config) / "fxdesk" / "config.toml";
  if (const char* home = std::getenv("HOME"); home != nullptr && fs::path(home).is_absolute())
    return fs::path(home) / ".config" / "fxdesk" / "config.toml";
  return std::nullopt;
}

Settings read_settings(const fs::path& file) {
  std::error_code error;
  const auto status = fs::status(file, error);
  // Tested before `error`, because a missing file can set that as well, and having no settings
  // file is not a failure.
  if (status.type() == fs::file_type::not_found)
    return {};
  const std::string name = file.string();
  if (error)
    throw ConfigError(name + ": " + error.message());
  // Links are followed, so a link to a regular file is accepted. Folders and pipes are refused
  // before opening; opening a pipe could block.
  if (!fs::is_regular_file(status))
    throw ConfigError(name + ": not a regular file");
  if (fs::file_size(file, error) > largest_config_file || error)
    throw ConfigError(name + ": too large for a settings file");
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A failed open shows in `in`. An empty file marks `text` instead, so it passes here and is
  // parsed as a file with no settings.
  if (!in)
    throw ConfigError(name + ": cannot be read");
  return parse_settings(text.str(), name, file.parent_path());
}

Settings parse_settings(std::string_view text, std::string_view name, const fs::path& folder) {
  toml::table table;
  try {
    table = toml::parse(text, name);
  } catch (const toml::parse_error& error) {
    // The parser's description names what it expected; it is cut short like any quoted text.
    std::string description(error.description());
    // Control characters become spaces to keep the message on one line. The cast matters where
    // char is signed: bytes of UTF-8 text would be negative there and be replaced too.
    std::replace_if(
        description.begin(), description.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    if (description.size() > 120)
      description = description.substr(0, 120) + "...";
    throw ConfigError(std::string(name) + " line " + std::to_string(error.source().begin.line) +
                      ": not valid TOML: " + description);
  }
  return SettingsReader(name, folder).read(table);
}

const std::set<std::string>& known_currencies() {
  static const std::set<std::string> codes{"AUD", "CAD", "CHF", "CNY", "EUR",
                                           "GBP", "JPY", "NZD", "USD"};
  return codes;
}

// Returns the upper-case spelling, so "eur" gives "EUR"; callers should keep that result rather
// than their input. Only a to z are changed, whatever the locale.
std::optional<std::string> known_currency(std::string_view code) {
  std::string upper(code);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  if (known_currencies().contains(upper))
    return upper;
  return std::nullopt;
}

}  // namespace fxproduct
