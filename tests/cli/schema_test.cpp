// Each JSON output matches the JSON Schema installed for it (share/fxdesk/schema/), and each
// schema documents every member the output has: the checker below knows the keywords the
// schemas use (type, enum, pattern, properties, required, additionalProperties, items, $ref).

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "fxdesk_run.hpp"

namespace cli_test {
namespace {

using json = nlohmann::ordered_json;

// A schema file that cannot be opened reads as empty input, on which parse throws, so the test
// fails instead of going on without a schema.
json schema_named(const std::string& name) {
  std::ifstream file(std::string(FXDESK_SCHEMA_DIR) + "/" + name + ".schema.json");
  return json::parse(file);
}

bool has_type(const json& value, const std::string& type) {
  if (type == "null")
    return value.is_null();
  if (type == "string")
    return value.is_string();
  if (type == "number")
    return value.is_number();
  if (type == "integer")
    return value.is_number_integer();
  if (type == "object")
    return value.is_object();
  if (type == "array")
    return value.is_array();
  return false;
}

// The ways `value` fails `schema`, each with its place; none when it conforms.
void check(const json& value, const json& schema, const json& root, const std::string& place,
           std::vector<std::string>& faults) {
  // Only the last part of the reference is used: "#/$defs/event" looks up "event" in the root's
  // `$defs`, which is why the root goes along through the recursion. Keywords beside a `$ref` are
  // not looked at.
  if (schema.contains("$ref")) {
    const std::string ref = schema["$ref"];
    check(value, root["$defs"][ref.substr(ref.rfind('/') + 1)], root, place, faults);
    return;
  }
  if (schema.contains("type")) {
    // A single type is wrapped in an array, so "string" and ["string", "null"] take the same path;
    // one match is enough.
    const auto types = schema["type"].is_array() ? schema["type"] : json::array({schema["type"]});
    if (std::none_of(types.begin(), types.end(),
                     [&](const json& type) { return has_type(value, type); }))
      faults.push_back(place + ": " + value.dump() + " is not " + schema["type"].dump());
  }
  if (schema.contains("enum") &&
      std::find(schema["enum"].begin(), schema["enum"].end(), value) == schema["enum"].end())
    faults.push_back(place + ": " + value.dump() + " is not one of " + schema["enum"].dump());
  // regex_search accepts a match anywhere in the text, so a pattern must carry its own ^ and $ to
  // cover the whole. Values that are not strings are left to the type check.
  if (schema.contains("pattern") && value.is_string() &&
      !std::regex_search(value.get<std::string>(),
                         std::regex(schema["pattern"].get<std::string>())))
    faults.push_back(place + ": " + value.dump() + " does not match " + schema["pattern"].dump());
  if (value.is_object()) {
    for (const auto& required : schema.value("required", json::array()))
      if (!value.contains(required))
        faults.push_back(place + ": no member " + required.dump());
    for (const auto& [member, item] : value.items()) {
      // A documented member is checked against its own schema. One without documentation is a
      // fault only where `additionalProperties` is false; when the keyword is absent, it is let
      // through.
      if (schema.contains("properties") && schema["properties"].contains(member))
        check(item, schema["properties"][member], root,
              std::string(place).append(".").append(member), faults);
      else if (schema.value("additionalProperties", true) == false)
        faults.push_back(std::string(place).append(": undocumented member ").append(member));
    }
  }
  if (value.is_array() && schema.contains("items")) {
    // The index goes into the place, so a fault reads like "calendar[0].time: ...".
    for (std::size_t i = 0; i < value.size(); ++i)
      check(value[i], schema["items"], root, place + "[" + std::to_string(i) + "]", faults);
  }
}

void expect_conforms(const json& output, const std::string& schema_name) {
  // The loaded schema is passed both as the part to check and as the root for references.
  const json schema = schema_named(schema_name);
  std::vector<std::string> faults;
  check(output, schema, schema, schema_name, faults);
  // The message is built only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
}

TEST(Schema, EveryJsonOutputMatchesItsSchema) {
  // One data folder serves all the runs, including the news-item run after the loop.
  TempFolder data;
  const std::map<std::string, std::string> environment{{"XDG_DATA_HOME", data.path.string()}};
  struct Case {
    std::vector<std::string> arguments;
    std::string schema;
  };
  const std::vector<Case> cases{
      {{"calendar", "week", "--of", "2026-03-04"}, "calendar"},
      {{"calendar", "--source", "fxstreet", "week", "--of", "2026-03-04"}, "calendar"},
      {{"compare", "week", "--of", "2026-03-04"}, "compare"},
      {{"history", "CPI m/m", "--currency", "USD"}, "history"},
      {{"news"}, "news"},
      {{"config", "show"}, "config"},
  };
  // Filled from the first item of the news case, whose link is the argument of the news-item run;
  // that case has to stay in the list.
  std::string story;
  for (const auto& [arguments, schema] : cases) {
    auto with_format = arguments;
    with_format.insert(with_format.begin(), {"--format", "json"});
    SCOPED_TRACE(arguments.front());
    const auto result = run_fxdesk(with_format, environment);
    ASSERT_TRUE(result.exited_with(0)) << result.describe();
    const json output = parsed_json(result.out);
    // An empty array would satisfy a schema for its items without any item being checked.
    EXPECT_FALSE(output.empty());
    expect_conforms(output, schema);
    if (schema == "news" && !output.empty())
      story = output[0]["link"];
  }

  ASSERT_FALSE(story.empty());
  const auto item = run_fxdesk({"--format", "jsonl", "news-item", story}, environment);
  ASSERT_TRUE(item.exited_with(0)) << item.describe();
  // JSON Lines gives one document per line. Each is wrapped in an array of one, the shape in which
  // it is held against the schema.
  for (const auto& line : lines_of(item.out))
    expect_conforms(json::array({parsed_json(line)}), "news-item");
}

}  // namespace
}  // namespace cli_test
