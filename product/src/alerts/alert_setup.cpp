/*
 * Reads the alerts file into rules and channels, and chooses the paths of that file and of the
 * journal. read_alert_setup parses the text, wraps each table in a Section and passes it to
 * rule_of or channel_of. A Section remembers the keys it was asked for, so no_other_settings must
 * come after the last setting has been read. What is wrong in the file is reported as an
 * AlertSetupError that says where.
 */
#include <toml++/toml.h>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <set>

#include "fxproduct/alert_setup.hpp"
#include "fxproduct/locations.hpp"
#include "fxproduct/private_file.hpp"
#include "fxproduct/zones.hpp"
#include "fxstore/store_address.hpp"

namespace fxproduct {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t largest_setup_file = 256 * 1024;

// The file's text, refused when others could read its secrets.
std::string private_text(const fs::path& file) {
  try {
    return read_private_file(file, largest_setup_file);
  } catch (const PrivateFileError& refusal) {
    throw AlertSetupError("alerts file " + file.string() + ": " + refusal.what());
  }
}

// Reads one table's settings, naming the file and the setting in every refusal.
class Section {
 public:
  // Holds the table by reference, so the parsed file has to outlive the Section. A copy shares the
  // table but has its own set of used keys.
  Section(const toml::table& table, std::string where) : table_(table), where_(std::move(where)) {}

  [[noreturn]] void refuse(std::string_view key, std::string_view why) const {
    throw AlertSetupError(where_ + ": " + std::string(key) + " " + std::string(why));
  }

  std::optional<std::string> text(std::string_view key) {
    // Each getter marks its key, whether or not the file has it. A new getter must do the same, or
    // no_other_settings will refuse the setting it reads.
    used_.insert(std::string(key));
    const toml::node* node = table_.get(key);
    if (node == nullptr)
      return std::nullopt;
    if (!node->is_string())
      refuse(key, "is not a text");
    return node->value<std::string>();
  }
  std::string required_text(std::string_view key) {
    auto value = text(key);
    // An empty text counts as missing. refuse never returns, so the value below is there.
    if (!value || value->empty())
      refuse(key, "is missing");
    return *value;
  }
  std::optional<bool> flag(std::string_view key) {
    used_.insert(std::string(key));
    const toml::node* node = table_.get(key);
    if (node == nullptr)
      return std::nullopt;
    if (!node->is_boolean())
      refuse(key, "is true or false");
    return node->value<bool>();
  }
  std::optional<std::int64_t> number(std::string_view key, std::int64_t lowest,
                                     std::int64_t highest) {
    used_.insert(std::string(key));
    const toml::node* node = table_.get(key);
    if (node == nullptr)
      return std::nullopt;
    const auto value = node->value<std::int64_t>();
    // Both ends of the range are allowed. is_integer is tested as well because value() can convert
    // from another type: 5.0 is refused even though it would fit as 5.
    if (!node->is_integer() || !value || *value < lowest || *value > highest)
      refuse(key,
             "is a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
    return value;
  }
  std::vector<std::string> texts(std::string_view key) {
    used_.insert(std::string(key));
    const toml::node* node = table_.get(key);
    std::vector<std::string> values;
    if (node == nullptr)
      return values;
    // A single text stands for a list of one, so currencies = "USD" means the same as ["USD"]. A
    // missing key and an empty list both give an empty result.
    if (node->is_string()) {
      values.push_back(*node->value<std::string>());
      return values;
    }
    const toml::array* array = node->as_array();
    if (array == nullptr)
      refuse(key, "is a text or a list of texts");
    for (const toml::node& item : *array) {
      if (!item.is_string())
        refuse(key, "is a list of texts");
      values.push_back(*item.value<std::string>());
    }
    return values;
  }
  // Refuses a setting nobody asked for: a typing mistake must not pass unnoticed.
  void no_other_settings() const {
    for (const auto& [key, node] : table_)
      if (!used_.contains(std::string(key.str())))
        throw AlertSetupError(where_ + ": unknown setting \"" + std::string(key.str()) + "\"");
  }
  [[nodiscard]] const std::string& where() const noexcept { return where_; }

 private:
  const toml::table& table_;
  std::string where_;
  std::set<std::string> used_;
};

AlertRule rule_of(Section section) {
  AlertRule rule;
  if (const auto impact = section.text("impact")) {
    rule.lowest_impact = fxcore::impact_from_string(*impact);
    // Goes by the order of the enum: whatever ranks below low is refused as a threshold.
    if (rule.lowest_impact < fxcore::Impact::low)
      section.refuse("impact", "is high, medium or low");
  }
  for (std::string currency : section.texts("currencies")) {
    // Shifts ASCII letters only, so "eur" becomes "EUR" whatever the locale; other characters stay
    // as they are.
    for (char& c : currency)
      if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    rule.currencies.push_back(std::move(currency));
  }
  // At most 1440 minutes, one day ahead. A setting left out keeps the default that AlertRule
  // itself has.
  rule.minutes_before =
      static_cast<int>(section.number("minutes_before", 0, 24 * 60).value_or(rule.minutes_before));
  rule.on_release = section.flag("on_release").value_or(rule.on_release);
  rule.on_revision = section.flag("on_revision").value_or(rule.on_revision);
  rule.enabled = section.flag("enabled").value_or(true);
  // Comes last on purpose: a setting read after this point would be refused as unknown.
  section.no_other_settings();
  return rule;
}

ChannelSetup channel_of(const std::string& name, Section section) {
  ChannelSetup setup;
  setup.type = section.required_text("type");
  ChannelBasics basics{name};
  // The zone is settled first because the quiet hours below are read in it.
  basics.zone = section.text("zone").value_or("UTC");
  if (!is_known_zone(basics.zone))
    section.refuse("zone", "is not a known time zone");
  basics.timeout = std::chrono::seconds{section.number("timeout_seconds", 1, 300).value_or(10)};
  if (const auto quiet = section.text("quiet_hours")) {
    // The parser's exception knows neither the file nor the channel, so it is replaced by a
    // refusal that names both.
    try {
      setup.policy.quiet_hours = parse_quiet_hours(*quiet, basics.zone);
    } catch (const std::invalid_argument&) {
      section.refuse("quiet_hours", "is written HH:MM-HH:MM, such as 22:00-07:00");
    }
  }
  setup.policy.per_minute =
      static_cast<std::size_t>(section.number("per_minute", 0, 10'000).value_or(0));
  // Each branch asks only for its own type's settings. One that belongs to another type, such as
  // chat_id under a webhook, therefore stays unmarked and is refused at the end.
  try {
    if (setup.type == "webhook") {
      WebhookSettings settings;
      settings.basics = basics;
      settings.url = section.required_text("url");
      settings.signing_key = section.text("signing_key").value_or("");
      setup.channel = make_webhook_channel(std::move(settings));
    } else if (setup.type == "telegram") {
      TelegramSettings settings;
      settings.basics = basics;
      settings.token = section.required_text("token");
      settings.chat_id = section.required_text("chat_id");
      if (auto api = section.text("api_url"))
        settings.api_url = std::move(*api);
      setup.channel = make_telegram_channel(std::move(settings));
    } else if (setup.type == "discord") {
      setup.channel = make_discord_channel({basics, section.required_text("url")});
    } else if (setup.type == "slack") {
      setup.channel = make_slack_channel({basics, section.required_text("url")});
    } else if (setup.type == "email") {
      EmailSettings settings;
      settings.basics = basics;
      settings.server_url = section.required_text("server");
      settings.user = section.text("user").value_or("");
      settings.password = section.text("password").value_or("");
      settings.from = section.required_text("from");
      settings.to = section.texts("to");
      // TLS is demanded unless the file says false outright.
      settings.require_tls = section.flag("require_tls").value_or(true);
      setup.channel = make_email_channel(std::move(settings));
    } else {
      section.refuse("type", "is webhook, telegram, discord, slack or email");
    }
  } catch (const ChannelSettingsError& error) {
    // Adds the file and channel to an error from the make functions, which are given the settings
    // but not the place they came from.
    throw AlertSetupError(section.where() + ": " + error.what());
  }
  section.no_other_settings();
  return setup;
}

}  // namespace

AlertSetup read_alert_setup(const fs::path& file) {
  const std::string name = file.string();
  const std::string text = private_text(file);
  toml::table table;
  try {
    table = toml::parse(text, name);
  } catch (const toml::parse_error& error) {
    // The parser's own words may quote the file; the line number is enough.
    throw AlertSetupError("alerts file " + name + ", line " +
                          std::to_string(error.source().begin.line) + ": not valid TOML");
  }
  AlertSetup setup;
  for (const auto& [key, node] : table) {
    const std::string section(key.str());
    if (section == "rule") {
      // [[rule]] parses to an array of tables. A plain [rule] is a single table, so as_array gives
      // null and it is refused.
      const toml::array* rules = node.as_array();
      if (rules == nullptr)
        throw AlertSetupError("alerts file " + name + ": rules are written [[rule]]");
      for (const toml::node& rule : *rules) {
        if (!rule.is_table())
          throw AlertSetupError("alerts file " + name + ": rules are written [[rule]]");
        // Rules are numbered from 1 in messages: with two already read, the next is "rule 3".
        setup.rules.push_back(
            rule_of(Section(*rule.as_table(), "alerts file " + name + ", rule " +
                                                  std::to_string(setup.rules.size() + 1))));
      }
    } else if (section == "channel") {
      const toml::table* channels = node.as_table();
      if (channels == nullptr)
        throw AlertSetupError("alerts file " + name + ": channels are written [channel.NAME]");
      // In the file's order, which the parsed table does not keep.
      std::vector<std::pair<std::string, const toml::table*>> in_order;
      for (const auto& [channel_name, channel] : *channels) {
        if (!channel.is_table())
          throw AlertSetupError("alerts file " + name + ": channels are written [channel.NAME]");
        in_order.emplace_back(std::string(channel_name.str()), channel.as_table());
      }
      std::stable_sort(in_order.begin(), in_order.end(), [](const auto& left, const auto& right) {
        return left.second->source().begin.line < right.second->source().begin.line;
      });
      for (const auto& [label, channel] : in_order) {
        std::string where = "alerts file " + name;
        where.append(", channel ").append(label);
        setup.channels.push_back(channel_of(label, Section(*channel, std::move(where))));
      }
    } else {
      std::string message = "alerts file " + name;
      message.append(": unknown section \"").append(section).append("\"");
      throw AlertSetupError(message);
    }
  }
  // A file without rules still gets one, with AlertRule's own defaults, so naming just a channel
  // is enough.
  if (setup.rules.empty())
    setup.rules.emplace_back();
  return setup;
}

// Only an absolute XDG_CONFIG_HOME counts; unset, empty or relative, it gives way to HOME, so
// HOME=/home/user leads to /home/user/.config/fxdesk/alerts.toml. If HOME is no use either, the
// path is relative to the working directory.
fs::path default_alert_setup_file() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME");
      config != nullptr && fs::path(config).is_absolute())
    return fs::path(config) / "fxdesk" / "alerts.toml";
  if (const char* home = std::getenv("HOME"); home != nullptr && fs::path(home).is_absolute())
    return fs::path(home) / ".config" / "fxdesk" / "alerts.toml";
  return fs::path(".config") / "fxdesk" / "alerts.toml";
}

// For a database name the suffix is added to the whole local path, so each such path has its own
// journal. For a plain file the journal lies in the same folder under a fixed name, shared by the
// stores there, except that a name starting with "demo-" leads to demo-alerts.sqlite and keeps
// demo alerts apart.
fs::path alert_journal_file(const fs::path& store_file) {
  if (fxstore::names_database(store_file.native()))
    return local_store_path(store_file.native()).string() + "-alerts.sqlite";
  const fs::path file = local_store_path(store_file.native());
  const bool demo = file.filename().string().starts_with("demo-");
  return file.parent_path() / (demo ? "demo-alerts.sqlite" : "alerts.sqlite");
}

}  // namespace fxproduct
