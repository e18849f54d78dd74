// A 1 MB week of widget rows, from the service's twice-wrapped reply to events: the two JSON
// decodings, the row parser, and both together.

#include <benchmark/benchmark.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "event_rows.hpp"
#include "page_faults.hpp"
#include "widget_reply.hpp"

namespace {

using namespace std::chrono;

// Generates a page of calendar rows, wraps it in two layers of JSON, and times unwrapping it,
// parsing its rows, and the two together. The page and the reply are built once, on first use, and
// shared by the benchmarks, so the stages work on the same text. The byte rates have different
// bases: reading and the whole path count the bytes of the wrapped reply, while parsing alone
// counts those of the bare page.
const std::vector<std::string> currencies = {"USD", "EUR", "GBP", "JPY",
                                             "AUD", "CAD", "CHF", "NZD"};
// The date rows carry no year; this day matches the first of them, Monday, Jun 16.
constexpr year_month_day reference_date = 2025y / June / 16;

// Rows as the widget sends them: a date row per day, then event rows, a third of them in
// currencies outside the list.
std::string widget_page(std::size_t target_size) {
  const char* days[] = {"Monday, Jun 16", "Tuesday, Jun 17", "Wednesday, Jun 18",
                        "Thursday, Jun 19", "Friday, Jun 20"};
  const char* row_currencies[] = {"USD", "EUR", "CNY", "GBP", "JPY", "BRL"};
  std::string page = "<div class=\"fxst-calendar\"><table class=\"fxst-table\"><tbody>\n";
  // The size is tested before each row, so the page ends with a whole row and runs slightly past
  // the target. Row 200 starts the week over: (200 / 40) % 5 is 0, Monday again.
  for (std::size_t row = 0; page.size() < target_size; ++row) {
    if (row % 40 == 0) {
      page += "<tr class=\"fxst-dateRow\"><td class=\"fxst-td-date\" colspan=\"8\">";
      page += days[(row / 40) % 5];
      page += "</td></tr>\n";
    }
    const std::string hour = std::to_string(row % 24);
    page += "<tr class=\"fxst-tr-event fxst-oddRow fxit-eventrow\" data-eventid=\"" +
            std::to_string(row) + "\">";
    page += row % 17 == 0 ? "<td class=\"fxst-td-time\">24h</td>"
                          : "<td class=\"fxst-td-time\">" + hour + ":30</td>";
    page += "<td class=\"fxst-td-currency\">";
    page += row_currencies[row % 6];
    // The entity in the name and the nested tag inside 0.3% keep a cell's text from being one
    // plain run of characters.
    page +=
        "</td><td class=\"fxst-td-event\"><b class=\"fxst-flag fxst-us\" title=\"United "
        "States\">US</b><a class=\"fxst-eventurl\" href=\"/economic-calendar/event/x\">Nonfarm "
        "Payrolls &amp; Earnings</a></td><td class=\"fxst-td-vol\"><span "
        "class=\"fxst-vol2\"></span>"
        "</td><td class=\"fxst-td-act\">0.<b>3</b>%</td><td class=\"fxst-td-cons\">0.2%</td>"
        "<td class=\"fxst-td-prev\">-1.1%</td></tr>\n";
  }
  return page + "</tbody></table></div>";
}

std::string twice_wrapped(const std::string& html) {
  // The inner object is dumped to a string before it is wrapped, so its escapes are escaped again:
  // a quote in the HTML becomes \" here and \\\" in the reply.
  const std::string inner = nlohmann::json{{"content", html}}.dump();
  return nlohmann::json{{"content", inner}}.dump();
}

const std::string& page() {
  static const std::string text = widget_page(1 << 20);
  return text;
}

const std::string& reply() {
  static const std::string text = twice_wrapped(page());
  return text;
}

void BM_ReadReply(benchmark::State& state) {
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state)
    benchmark::DoNotOptimize(brellin::read_widget_reply(reply()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply().size()));
}

void BM_ParseRows(benchmark::State& state) {
  std::size_t events = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const auto result = brellin::parse_widget_rows(page(), currencies, reference_date);
    events = result.size();
  }
  state.counters["events"] = static_cast<double>(events);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page().size()));
}

void BM_ReplyToEvents(benchmark::State& state) {
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    auto html = brellin::read_widget_reply(reply());
    // The HTML is moved because it is not used again. It is dereferenced without a test, so
    // reply() must remain something the reader accepts.
    benchmark::DoNotOptimize(
        brellin::parse_widget_rows(std::move(*html), currencies, reference_date));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply().size()));
}

BENCHMARK(BM_ReadReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyToEvents)->Unit(benchmark::kMillisecond);

}  // namespace
