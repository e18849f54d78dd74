#pragma once

/// @file
/// @brief The user's settings file, `config.toml`: what every front end takes as its defaults
/// (the service address, the key file, the source, the zone, the currency and impact filters,
/// the output format). A front end's own options override it.
///
/// The file holds no secret: the API key stays in its own private file (`key_file`) or the
/// environment, never here.
///
/// @code{.toml}
/// service = "https://scraper.example.net/api/scraper/get/"
/// key_file = "~/.config/fxdesk/key"
/// source = "fxstreet"          # or "ff" (Forex Factory)
/// zone = "Europe/London"
/// currencies = ["USD", "EUR"]
/// impact = "high"              # or "medium"
/// format = "json"              # table, csv, json or jsonl
/// @endcode

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fxcore/calendar_event.hpp"

namespace fxproduct {

/// @brief A settings file that cannot be used. The message names the file, the line where
/// there is one, and the setting; it quotes no more than a short, cleaned part of a value.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// @brief The settings a file gives; each is absent when the file leaves it out.
struct Settings {
  /// @brief The scraping service's endpoint, as written (the clients check it when used).
  std::optional<std::string> service;
  /// @brief The file holding the API key; "~/" at its start is the home folder, and a relative
  /// path is taken from the settings file's folder.
  std::optional<std::filesystem::path> key_file;
  /// @brief The calendar site asked when a command names none.
  std::optional<fxcore::EventSource> source;
  /// @brief The zone times are shown in, as written (an IANA name; the front end checks it).
  std::optional<std::string> zone;
  /// @brief Currency codes to keep, upper case; absent keeps all.
  std::optional<std::set<std::string>> currencies;
  /// @brief The lowest impact kept (medium or high).
  std::optional<fxcore::Impact> impact;
  /// @brief The output format's name, as written (the front end checks it).
  std::optional<std::string> format;

  friend bool operator==(const Settings&, const Settings&) = default;
};

/// @brief `$XDG_CONFIG_HOME/fxdesk/config.toml`, or `~/.config/fxdesk/config.toml` when that
/// variable is unset or not an absolute path; nothing when neither gives an absolute folder.
[[nodiscard]] std::optional<std::filesystem::path> default_config_file();

/// @brief The settings of `file`; no settings when the file does not exist. Throws
/// `ConfigError` for a file that cannot be read, is not TOML, names an unknown setting or
/// gives one a value of the wrong kind, an unknown currency code or impact level.
[[nodiscard]] Settings read_settings(const std::filesystem::path& file);

/// @brief The settings written in `text`, read as `read_settings` reads a file named `name`
/// in `folder` (the folder relative key files are taken from).
[[nodiscard]] Settings parse_settings(std::string_view text, std::string_view name,
                                      const std::filesystem::path& folder);

/// @brief The currency codes the calendars list (Forex Factory's nine, FX Street's majors
/// among them).
[[nodiscard]] const std::set<std::string>& known_currencies();

/// @brief `code` in upper case when it is one of `known_currencies()`; nothing otherwise.
[[nodiscard]] std::optional<std::string> known_currency(std::string_view code);

}  // namespace fxproduct
