// --fields, --sort, --limit and --since on the demo week, and the ISO 8601 instant every timed
// event carries beside its local date and time.

#include <gtest/gtest.h>

#include "fxdesk_run.hpp"

namespace cli_test {
namespace {

using json = nlohmann::ordered_json;

// Puts the given options before the command words: {"--format", "json"} becomes `--format json
// calendar week --of 2026-03-04 --tz UTC`. The UTC zone lets tests compare shown dates and times
// directly with instants.
std::vector<std::string> march_week(std::vector<std::string> options) {
  for (const char* word : {"calendar", "week", "--of", "2026-03-04", "--tz", "UTC"})
    options.emplace_back(word);
  return options;
}

TEST(RowSelection, TheInstantIsTheShownDateAndTimeInUtc) {
  const json events = parsed_json(run_fxdesk(march_week({"--format", "json"})).out);
  ASSERT_FALSE(events.empty());
  std::size_t timed = 0;
  for (const auto& event : events) {
    // An event without a time has no instant either, though it still belongs to the week.
    if (event["time"].is_null()) {
      EXPECT_TRUE(event["instant"].is_null()) << event.dump();
      continue;
    }
    ++timed;
    // For example, date "2026-03-05" and time "12:30" must give "2026-03-05T12:30:00Z".
    EXPECT_EQ(event["instant"],
              event["date"].get<std::string>() + "T" + event["time"].get<std::string>() + ":00Z")
        << event.dump();
  }
  // Without this count, a week with no timed events would pass with the comparison never made.
  EXPECT_GT(timed, 0U);
}

TEST(RowSelection, FieldsSortAndLimitShapeEveryFormat) {
  const auto chosen =
      march_week({"--fields", "instant,event,currency", "--sort", "instant:desc", "--limit", "7"});
  auto as_json = chosen;
  as_json.insert(as_json.begin(), {"--format", "json"});
  const auto result = run_fxdesk(as_json);
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  const json rows = parsed_json(result.out);
  ASSERT_EQ(rows.size(), 7U);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> keys;
    // ordered_json keeps members in the order of the output, so this checks the order asked for in
    // `--fields` and not just the set of names.
    for (const auto& [key, value] : rows[i].items())
      keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"instant", "event", "currency"}));
    // Rows without an instant must come last. If a null came before a row with an instant, reading
    // it as a string would throw and fail the test.
    if (i > 0 && !rows[i]["instant"].is_null()) {
      EXPECT_GE(rows[i - 1]["instant"].get<std::string>(), rows[i]["instant"].get<std::string>());
    }
  }

  auto as_csv = chosen;
  as_csv.insert(as_csv.begin(), {"--format", "csv"});
  const auto csv = lines_of(run_fxdesk(as_csv).out);
  // One header line and the seven rows; the table below must have the same count, so it has no
  // room for a ruling line.
  ASSERT_EQ(csv.size(), 8U);
  EXPECT_EQ(csv[0], "instant,event,currency");

  auto as_table = chosen;
  as_table.insert(as_table.begin(), {"--format", "table"});
  const auto table = lines_of(run_fxdesk(as_table).out);
  ASSERT_EQ(table.size(), 8U);
  EXPECT_TRUE(table[0].starts_with("instant")) << table[0];
}

TEST(RowSelection, SinceKeepsTheLaterDaysOrInstants) {
  struct Case {
    std::string since;
    std::string field;
  };
  const json all = parsed_json(run_fxdesk(march_week({"--format", "json"})).out);
  // A plain day is compared with the local date, a full instant with the event's instant.
  for (const auto& [since, field] :
       std::vector<Case>{{"2026-03-05", "date"}, {"2026-03-05T12:30:00Z", "instant"}}) {
    SCOPED_TRACE(since);
    const json kept =
        parsed_json(run_fxdesk(march_week({"--format", "json", "--since", since})).out);
    std::size_t expected = 0;
    // Text order is time order for these fixed-width forms, and an event exactly at the limit is
    // kept: "2026-03-05T12:30:00Z" counts, "2026-03-05T08:00:00Z" does not. Null fields are not
    // counted.
    for (const auto& event : all)
      expected += event[field].is_string() && event[field].get<std::string>() >= since ? 1 : 0;
    EXPECT_EQ(kept.size(), expected);
    // The limit must fall inside the week; keeping everything or nothing would prove little about
    // the filter.
    EXPECT_GT(kept.size(), 0U);
    EXPECT_LT(kept.size(), all.size());
    for (const auto& event : kept)
      EXPECT_GE(event[field].get<std::string>(), since);
  }
}

}  // namespace
}  // namespace cli_test
