// Each command and format on the offline demo source, read back and compared with the pages the
// demo generated.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>

#include "fxdemo/pages.hpp"
#include "fxdesk_run.hpp"
#include "kelo/kelo.hpp"

namespace cli_test {
namespace {

using namespace std::chrono;
using json = nlohmann::ordered_json;

std::string iso(year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

json text_or_null(const std::string& text) {
  return text.empty() ? json() : json(text);
}

// "8:30am" as "08:30"; null for "All Day" and "Tentative".
json clock_time(const std::string& text) {
  unsigned hour = 0;
  unsigned minute = 0;
  char half[3] = {};
  if (std::sscanf(text.c_str(), "%u:%u%2s", &hour, &minute, half) != 3)
    return json();
  hour = hour % 12 + (std::string(half) == "pm" ? 12 : 0);
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02u:%02u", hour, minute);
  return clock;
}

// The week of Wednesday 4 March 2026 runs from Sunday 1 to Saturday 7 March.
const std::vector<std::string> march_week = {"calendar",   "week", "--of",
                                             "2026-03-04", "--tz", "America/New_York"};

std::vector<std::string> with_format(std::vector<std::string> arguments, const char* format) {
  arguments.insert(arguments.begin(), {"--format", format});
  return arguments;
}

std::vector<fxdemo::CalendarEvent> generated_march_week() {
  return fxdemo::calendar_events(2026y / March / 1, 2026y / March / 7, 1, kelo::local_today());
}

TEST(DemoSource, CalendarWeekAsJsonHoldsTheGeneratedEventsWithThePagesTexts) {
  const auto result = run_fxdesk(with_format(march_week, "json"));
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  const auto notices = lines_of(result.err);
  EXPECT_EQ(std::count_if(notices.begin(), notices.end(),
                          [](const std::string& line) {
                            return line.find("offline demo source") != std::string::npos;
                          }),
            1)
      << result.err;

  const json events = parsed_json(result.out);
  const auto expected = generated_march_week();
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(events[i].dump());
    const auto& event = events[i];
    EXPECT_EQ(event["source"], "forex_factory");
    EXPECT_EQ(event["date"], iso(expected[i].date));
    EXPECT_EQ(event["time"], clock_time(expected[i].time));
    EXPECT_EQ(event["time_text"], expected[i].time);
    EXPECT_EQ(event["zone"], "America/New_York");
    EXPECT_EQ(event["currency"], expected[i].currency);
    EXPECT_EQ(event["impact"], fxcore::to_string(fxdemo::core_impact(expected[i].impact)));
    EXPECT_EQ(event["event"], expected[i].name);
    EXPECT_EQ(event["actual"], text_or_null(expected[i].actual));
    EXPECT_EQ(event["forecast"], text_or_null(expected[i].forecast));
    EXPECT_EQ(event["previous"], text_or_null(expected[i].previous));
    for (const char* number : {"actual_value", "forecast_value", "previous_value"})
      EXPECT_TRUE(event[number].is_null() || event[number].is_number()) << number;
    EXPECT_EQ(event["forecast_value"].is_null(), expected[i].forecast.empty());
  }
}

TEST(DemoSource, EveryFormatWritesTheSameRows) {
  const json events = parsed_json(run_fxdesk(with_format(march_week, "json")).out);
  ASSERT_FALSE(events.empty());

  const auto jsonl = run_fxdesk(with_format(march_week, "jsonl"));
  ASSERT_TRUE(jsonl.exited_with(0)) << jsonl.describe();
  const auto objects = lines_of(jsonl.out);
  ASSERT_EQ(objects.size(), events.size());
  for (std::size_t i = 0; i < objects.size(); ++i)
    EXPECT_EQ(parsed_json(objects[i]), events[i]);

  const auto csv = run_fxdesk(with_format(march_week, "csv"));
  ASSERT_TRUE(csv.exited_with(0)) << csv.describe();
  const auto rows = lines_of(csv.out);
  ASSERT_EQ(rows.size(), events.size() + 1);
  std::string header;
  for (const auto& [field, value] : events[0].items())
    header += (header.empty() ? "" : ",") + field;
  EXPECT_EQ(rows[0], header);

  const auto table = run_fxdesk(with_format(march_week, "table"));
  ASSERT_TRUE(table.exited_with(0)) << table.describe();
  const auto lines = lines_of(table.out);
  ASSERT_EQ(lines.size(), events.size() + 1);
  EXPECT_TRUE(lines[0].starts_with("Date ")) << lines[0];
  EXPECT_NE(lines[0].find("Time (America/New_York)"), std::string::npos) << lines[0];
  // Aligned: every row's event name starts in the column of the heading "Event".
  const std::size_t event_column = lines[0].find("Event");
  const std::string first_name = events[0]["event"];
  EXPECT_EQ(lines[1].find(first_name), event_column) << lines[1];
  EXPECT_EQ(table.out.find('\x1b'), std::string::npos) << "colour in piped output";
}

TEST(DemoSource, FiltersKeepTheChosenCurrenciesAndImpacts) {
  auto arguments = with_format(march_week, "json");
  arguments.insert(arguments.end(), {"--currency", "usd,EUR", "--impact", "medium"});
  const auto result = run_fxdesk(arguments);
  ASSERT_TRUE(result.exited_with(0)) << result.describe();

  const auto generated = generated_march_week();
  const auto expected = std::count_if(generated.begin(), generated.end(), [](const auto& event) {
    return (event.currency == "USD" || event.currency == "EUR") &&
           (event.impact == fxdemo::Impact::high || event.impact == fxdemo::Impact::medium);
  });
  const json events = parsed_json(result.out);
  ASSERT_GT(expected, 0);
  EXPECT_EQ(static_cast<long>(events.size()), expected);
  for (const auto& event : events) {
    EXPECT_TRUE(event["currency"] == "USD" || event["currency"] == "EUR") << event.dump();
    EXPECT_TRUE(event["impact"] == "high" || event["impact"] == "medium") << event.dump();
  }
}

TEST(DemoSource, UnreleasedFiguresAreEmptyNeverZero) {
  const auto json_result = run_fxdesk({"--format", "json", "calendar", "week", "--next"});
  ASSERT_TRUE(json_result.exited_with(0)) << json_result.describe();
  const json events = parsed_json(json_result.out);
  ASSERT_FALSE(events.empty());
  for (const auto& event : events) {
    EXPECT_TRUE(event["actual"].is_null()) << event.dump();
    EXPECT_TRUE(event["actual_value"].is_null()) << event.dump();
  }

  const auto csv =
      run_fxdesk({"--format", "csv", "calendar", "week", "--next", "--currency", "USD"});
  ASSERT_TRUE(csv.exited_with(0)) << csv.describe();
  const auto rows = lines_of(csv.out);
  ASSERT_GT(rows.size(), 1U);
  for (std::size_t i = 1; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].find(",0,"), std::string::npos) << rows[i];
}

TEST(DemoSource, FxStreetRangeHoldsTheWidgetsMajorCurrencyEvents) {
  const auto result = run_fxdesk({"--format", "json", "calendar", "--source", "fxstreet", "range",
                                  "2026-03-02", "2026-03-03", "--tz", "America/New_York"});
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  const std::set<std::string> majors{"USD", "EUR", "GBP", "JPY", "AUD", "CAD", "CHF", "NZD"};
  std::vector<fxdemo::WidgetRow> expected;
  for (auto& row :
       fxdemo::widget_events(2026y / March / 2, 2026y / March / 3, 1, kelo::local_today()))
    if (majors.contains(row.currency))
      expected.push_back(row);

  const json events = parsed_json(result.out);
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(events[i].dump());
    EXPECT_EQ(events[i]["source"], "fx_street");
    EXPECT_EQ(events[i]["date"], iso(expected[i].date));
    EXPECT_EQ(events[i]["currency"], expected[i].currency);
    EXPECT_EQ(events[i]["event"], expected[i].event);
    EXPECT_EQ(events[i]["actual"], text_or_null(expected[i].actual));
    EXPECT_EQ(events[i]["forecast"], text_or_null(expected[i].consensus));
    EXPECT_EQ(events[i]["previous"], text_or_null(expected[i].previous));
  }
}

TEST(DemoSource, FxStreetTimesAreShownInAZoneTheWidgetHasNoNameFor) {
  // The widget is asked in UTC and the times are moved to India's UTC+05:30 here.
  const auto result = run_fxdesk({"--format", "json", "calendar", "--source", "fxstreet", "range",
                                  "2026-03-03", "2026-03-03", "--tz", "Asia/Kolkata"});
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  const json events = parsed_json(result.out);
  int checked = 0;
  for (const auto& row :
       fxdemo::widget_events(2026y / March / 3, 2026y / March / 3, 1, kelo::local_today())) {
    unsigned hour = 0;
    unsigned minute = 0;
    if (std::sscanf(row.time.c_str(), "%u:%u", &hour, &minute) != 2 || hour >= 18)
      continue;
    const unsigned shown = hour * 60 + minute + 330;
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02u:%02u", shown / 60 % 24, shown % 60);
    const auto match = std::find_if(events.begin(), events.end(), [&](const json& event) {
      return event["event"] == row.event && event["currency"] == row.currency;
    });
    if (match == events.end())
      continue;  // a minor currency the client leaves out
    EXPECT_EQ((*match)["time"], clock) << row.event;
    EXPECT_EQ((*match)["zone"], "Asia/Kolkata");
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(DemoSource, NewsAndNewsItemHoldTheGeneratedStories) {
  const auto news = run_fxdesk({"--format", "json", "news"});
  ASSERT_TRUE(news.exited_with(0)) << news.describe();
  const json stories = parsed_json(news.out);
  const auto expected = fxdemo::news_stories(40);
  ASSERT_EQ(stories.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(stories[i]["title"], expected[i].link_text);
    EXPECT_EQ(stories[i]["link"], "https://www.forexfactory.com" + expected[i].href);
  }

  const std::string url = stories[0]["link"];
  const auto item = run_fxdesk({"--format", "json", "news-item", url});
  ASSERT_TRUE(item.exited_with(0)) << item.describe();
  const json links = parsed_json(item.out);
  const auto articles = fxdemo::news_item_articles(url);
  ASSERT_EQ(links.size(), articles.size());
  for (std::size_t i = 0; i < articles.size(); ++i) {
    EXPECT_EQ(links[i]["title"], articles[0].heading);
    EXPECT_EQ(links[i]["link"], articles[i].href);
  }
}

TEST(DemoSource, PipedOutputDefaultsToCsv) {
  const auto result = run_fxdesk({"news"});
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  EXPECT_TRUE(result.out.starts_with("title,link\n")) << result.out.substr(0, 200);
}

// A range is days of the display zone: in Tokyo, 1 May begins on New York's 30 April, whose page
// is April's.
TEST(DemoSource, ARangeHoldsTheWholeDaysOfTheDisplayZone) {
  const auto count_may_first = [](const std::vector<std::string>& range) {
    std::vector<std::string> arguments = {"--format", "json", "calendar", "range"};
    arguments.insert(arguments.end(), range.begin(), range.end());
    arguments.insert(arguments.end(), {"--tz", "Asia/Tokyo"});
    const auto result = run_fxdesk(arguments);
    EXPECT_TRUE(result.exited_with(0)) << result.describe();
    std::size_t count = 0;
    for (const auto& row : parsed_json(result.out))
      count += row["date"] == "2026-05-01" ? 1 : 0;
    return count;
  };
  const std::size_t alone = count_may_first({"2026-05-01", "2026-05-01"});
  EXPECT_GT(alone, 0U);
  EXPECT_EQ(alone, count_may_first({"2026-04-30", "2026-05-01"}));
}

}  // namespace
}  // namespace cli_test
