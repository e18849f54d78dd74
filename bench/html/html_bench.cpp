// Throughput and memory of the HTML tree on a generated calendar-like page of about 2 MB.
//
//   build            Document construction alone.
//   build_td_text    construction plus the stripped text of every td cell.
//   build_row_scan   construction plus the calendar parser's walk: every tr, its td cells, each
//                    cell's text and seven markup searches.
//
//   */warm_heap      the same after telling malloc to keep freed memory (no mmap/trim churn), as
//                    in a long-running process: without the page faults of fresh memory.
//
//   naive_tag_scan   the floor for tag reading: every "<" found with memchr, the name after it
//                    read and lower-cased byte by byte, nothing stored.
//   memchr_floor     every "<" found with memchr, nothing else.
//
// The counters "retained_per_input" and "peak_per_input" give the bytes allocated with new and
// held by a built document (and the most held at once while building) per byte of input;
// "first_resident_per_input" the resident memory the process's first document added (its
// mapped storage included) per byte of input; "page_faults" the fresh pages touched per run.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "html/document.hpp"
#include "page_faults.hpp"

// ---- allocation accounting -------------------------------------------------------------------

namespace {
// Times building an HTML tree from a generated page, alone and followed by walks over its cells,
// beside two bare scans of the same text that show the least such work can cost. The global new
// and delete are replaced by versions that keep a live and a peak byte count, which build() reads
// after its timed loop to weigh one document. The page is made once and shared, so the rates
// compare directly. The warm_heap variants run the same functions after changing malloc's settings
// for the whole process, so they have to come after the others.
std::atomic<std::size_t> g_live_bytes{0};
std::atomic<std::size_t> g_peak_bytes{0};

void* counted_allocate(std::size_t size) {
  // malloc(0) may return null, which would be taken for a failure below, while operator new must
  // give a valid pointer even for size zero.
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr)
    throw std::bad_alloc();
  // Counts what malloc really set aside, which can be more than was asked for. counted_free()
  // subtracts the same measure, so the count balances without storing a size beside each block.
  const std::size_t live = g_live_bytes += malloc_usable_size(memory);
  std::size_t peak = g_peak_bytes.load();
  // Raises the peak without a lock. A failed exchange reloads peak, so the loop ends once this
  // value is stored or another thread has stored one at least as high: with live 500 and peak 400,
  // a rival's 600 makes the exchange fail and ends the loop.
  while (live > peak && !g_peak_bytes.compare_exchange_weak(peak, live)) {
  }
  return memory;
}

void counted_free(void* memory) noexcept {
  // Deleting null is allowed and must leave the count alone.
  if (memory == nullptr)
    return;
  // The size has to be read before the block is freed; afterwards the pointer may no longer be
  // used.
  g_live_bytes -= malloc_usable_size(memory);
  std::free(memory);
}
}  // namespace

// This and the forms below replace the global operators for the whole program, so the library's
// allocations through them are counted as well. Blocks taken straight from malloc are not.
void* operator new(std::size_t size) {
  return counted_allocate(size);
}
void* operator new[](std::size_t size) {
  return counted_allocate(size);
}
void operator delete(void* memory) noexcept {
  counted_free(memory);
}
void operator delete[](void* memory) noexcept {
  counted_free(memory);
}
// The compiler may call the sized forms instead of the plain ones, so they must go through the
// same accounting. The size passed in is not needed, as counted_free() asks malloc for it.
void operator delete(void* memory, std::size_t) noexcept {
  counted_free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  counted_free(memory);
}

// ---- the page ----------------------------------------------------------------------------------

namespace {

const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri"};
const char* const kCurrencies[] = {"USD", "EUR", "GBP", "JPY", "AUD", "CAD", "CHF", "NZD"};
// Two of the names hold entities, one named and one numeric, so reading the text includes
// decoding.
const char* const kEvents[] = {"Non-Farm Employment Change",
                               "CPI m/m",
                               "Retail Sales &amp; Core Retail Sales",
                               "ISM Manufacturing PMI",
                               "Unemployment Claims",
                               "Trade Balance",
                               "GDP q/q",
                               "Federal Funds Rate",
                               "ECB Press Conference",
                               "Building Permits &#8211; Final"};
const char* const kImpacts[] = {"red", "ora", "yel", "gra"};

std::string calendar_page(std::size_t target_size) {
  // The head holds text that looks like markup but is not, such as a < b in the script and the >
  // in the style sheet. The body has two sections, with the table in the second; build_row_scan()
  // relies on that order.
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<title>Economic Calendar | Forex Factory</title>"
      "<link rel=\"stylesheet\" href=\"/styles/calendar.css?v=1704\">"
      "<style>.calendar__row--day-breaker td { border-top: 1px solid #ccc; } "
      ".calendar__cell > span { white-space: nowrap; }</style>"
      "<script type=\"text/javascript\">window.FF = window.FF || {}; FF.calendar = "
      "{ \"timezone\": -5, \"rows\": [], \"dst\": true }; if (a < b && c > d) { run(); }"
      "</script></head>\n<body class=\"calendar\">\n"
      "<section class=\"header\"><nav><ul><li><a href=\"/\">Home</a></li>"
      "<li><a href=\"/calendar\">Calendar</a></li><li><a href=\"/news\">News</a></li></ul></nav>"
      "</section>\n<section class=\"content\"><table class=\"calendar__table\">\n"
      "<thead><tr><th>Date</th><th>Time</th><th>Cur.</th><th>Impact</th><th>Event</th>"
      "<th>Detail</th><th>Actual</th><th>Forecast</th><th>Previous</th><th>Graph</th></tr>"
      "</thead><tbody>\n";
  std::size_t row = 0;
  while (page.size() < target_size) {
    // Twelve events make a day: row 24 opens day 2, which reads Wed Jan 3. The day of the month
    // returns to 1 after 28 days.
    const std::size_t day = row / 12;
    const bool first_of_day = row % 12 == 0;
    // The first event of a day is preceded by a separate row with a single wide cell, so the table
    // has more rows than events.
    if (first_of_day) {
      page +=
          "<tr class=\"calendar__row calendar__row--day-breaker\"><td colspan=\"10\">"
          "<span>" +
          std::string(kWeekdays[day % 5]) + " Jan " + std::to_string(day % 28 + 1) +
          "</span></td></tr>\n";
    }
    const std::string id = std::to_string(130000 + row);
    page += "<tr class=\"calendar__row" +
            std::string(first_of_day ? " calendar__row--new-day" : "") + "\" data-event-id=\"" +
            id + "\">\n";
    page += "  <td class=\"calendar__cell calendar__date\">";
    if (first_of_day) {
      page += "<span class=\"date\">" + std::string(kWeekdays[day % 5]) + "<span>Jan " +
              std::to_string(day % 28 + 1) + "</span></span>";
    }
    page += "</td>\n";
    // Every third time cell is blank but for a non-breaking space; the others run by row, so row 4
    // reads 5:30am.
    page += "  <td class=\"calendar__cell calendar__time\"><div>" +
            (row % 3 == 0 ? std::string("&nbsp;") : std::to_string(row % 12 + 1) + ":30am") +
            "</div></td>\n";
    page += "  <td class=\"calendar__cell calendar__currency\"><span>" +
            std::string(kCurrencies[row % 8]) + "</span></td>\n";
    page += "  <td class=\"calendar__cell calendar__impact\"><span class=\"icon icon--ff-impact-" +
            std::string(kImpacts[row % 4]) + "\" title=\"High Impact Expected\"></span></td>\n";
    page +=
        "  <td class=\"calendar__cell calendar__event event\"><div><span "
        "class=\"calendar__event-title\">" +
        std::string(kEvents[row % 10]) + "</span></div></td>\n";
    page +=
        "  <td class=\"calendar__cell calendar__detail\"><a class=\"calendar__detail-link\" "
        "href=\"#detail=" +
        id +
        "\" title=\"Open Detail\"><i class=\"icon icon--detail\">"
        "</i></a></td>\n";
    page += "  <td class=\"calendar__cell calendar__actual actual\"><span class=\"better\">" +
            std::to_string(row % 7) + "." + std::to_string(row % 10) + "%</span></td>\n";
    page += "  <td class=\"calendar__cell calendar__forecast forecast\"><span>" +
            std::to_string(row % 5) + "." + std::to_string(row % 9) + "K</span></td>\n";
    // The figure is followed by an empty span nested in its own, so the text ends before the
    // markup does.
    page +=
        "  <td class=\"calendar__cell calendar__previous previous\"><span class=\"revised "
        "worse\">-" +
        std::to_string(row % 4) +
        ".1B<span class=\"icon icon--revised\"></span>"
        "</span></td>\n";
    // The link has an entity inside an attribute value, unlike those in the event names, which are
    // in text.
    page += "  <td class=\"calendar__cell calendar__graph\"><a href=\"/graph?id=" + id +
            "&amp;type=line\" class=\"calendar__graph-link\">&nbsp;</a></td>\n</tr>\n";
    // After rows 99, 199 and so on come a comment and a script outside any row. The <b> in the
    // script is plain text there and must not open an element.
    if (row % 100 == 99) {
      page += "<!-- ad slot --><script>ff.ads.push({slot: \"cal-" + id +
              "\", sizes: [[728, 90]]}); /* <b> not a tag */</script>\n";
    }
    ++row;
  }
  page +=
      "</tbody></table></section>\n<footer><p>&copy; 2025 &mdash; all times ET</p></footer>"
      "</body></html>\n";
  return page;
}

const std::string& page() {
  // The static is filled on the first call, and later calls return the same string.
  static const std::string text = calendar_page(2 * 1024 * 1024);
  return text;
}

void report(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page().size()));
  state.counters["page_bytes"] = static_cast<double>(page().size());
}

// Resident memory of the process in bytes.
std::size_t resident_bytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr)
    return 0;
  unsigned long size = 0;
  unsigned long resident = 0;
  const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
  std::fclose(statm);
  // The file gives sizes in pages, total first and resident second, hence the multiplication. If
  // either number cannot be read the result is 0, as it is when the file cannot be opened.
  return read == 2 ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

void build(benchmark::State& state) {
  // The first document of the process, as a command-line run meets it: the resident memory it
  // adds (its copy of the input, nodes, attributes and texts, wherever they were allocated).
  static const double first_resident_per_input = [] {
    // The page is fetched before the first reading so that its own 2 MB is not charged to the
    // document.
    const std::string& input = page();
    const std::size_t before = resident_bytes();
    const fxcore::html::Document first(input);
    // The second reading is taken while the document still exists, as it is destroyed only after
    // the return value is computed. Being the initializer of a static, this runs once per process;
    // later calls of build(), including those through warm_heap(), report the same figure.
    return static_cast<double>(resident_bytes() - before) / static_cast<double>(input.size());
  }();
  state.counters["first_resident_per_input"] = first_resident_per_input;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    fxcore::html::Document document(page());
    benchmark::DoNotOptimize(document);
  }
  report(state);
  // Memory of one built document, measured once after the timed runs.
  const std::size_t before = g_live_bytes.load();
  // The peak still holds the highest point of all earlier work, so it is brought down to the
  // current level before the one document is built. The block keeps that document alive while both
  // counts are read.
  g_peak_bytes = before;
  {
    const fxcore::html::Document document(page());
    const auto input = static_cast<double>(page().size());
    state.counters["retained_per_input"] = static_cast<double>(g_live_bytes - before) / input;
    state.counters["peak_per_input"] = static_cast<double>(g_peak_bytes - before) / input;
    state.counters["elements"] = static_cast<double>(document.element_count());
  }
}
BENCHMARK(build)->Unit(benchmark::kMillisecond);

void build_td_text(benchmark::State& state) {
  fxbench::PageFaultCounter faults(state);
  std::size_t characters = 0;
  for (auto _ : state) {
    // The tree is rebuilt in each iteration, so the time beyond that of build is the cost of
    // finding the cells and reading their text.
    const fxcore::html::Document document(page());
    for (const fxcore::html::Element& cell : document.find_all("td")) {
      characters += cell.text().size();
    }
  }
  // Using the sum keeps the compiler from dropping the text calls as unused work.
  benchmark::DoNotOptimize(characters);
  report(state);
}
BENCHMARK(build_td_text)->Unit(benchmark::kMillisecond);

void build_row_scan(benchmark::State& state) {
  static constexpr std::string_view kWords[] = {"event",  "date",     "time",    "currency",
                                                "actual", "forecast", "previous"};
  std::size_t hits = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const fxcore::html::Document document(page());
    // Index 1 is the content section; the header section comes first and has no table.
    const auto table = document.find_all("section")[1].find_first("table");
    for (const fxcore::html::Element& row : table.find_all("tr")) {
      // The heading row holds only th cells and adds nothing here.
      for (const fxcore::html::Element& cell : row.find_all("td")) {
        hits += cell.text().size();
        for (const std::string_view word : kWords) {
          if (cell.markup_contains(word, fxcore::html::Case::ascii_insensitive)) {
            ++hits;
            // A cell stops at its first matching word, so the number of searches depends on the
            // order of the words. Impact, detail and graph cells contain none of them and go
            // through all seven.
            break;
          }
        }
      }
    }
  }
  benchmark::DoNotOptimize(hits);
  report(state);
}
BENCHMARK(build_row_scan)->Unit(benchmark::kMillisecond);

void naive_tag_scan(benchmark::State& state) {
  const std::string& text = page();
  std::size_t checksum = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    // The length shrinks as at moves on. When at reaches end it is zero, and memchr returns null
    // and ends the loop.
    while ((at = static_cast<const char*>(
                std::memchr(at, '<', static_cast<std::size_t>(end - at)))) != nullptr) {
      ++at;
      // A closing tag stops at its slash at once, so </td> adds nothing and only the names of
      // opening tags are read.
      while (at < end && *at != ' ' && *at != '>' && *at != '/') {
        // Adding 32 turns an ASCII capital into its small letter: A is 65, a is 97.
        const char c = *at >= 'A' && *at <= 'Z' ? static_cast<char>(*at + 32) : *at;
        checksum += static_cast<unsigned char>(c);
        ++at;
      }
    }
    // The checksum is the only result of the scan; without this use the compiler could remove the
    // name reading.
    benchmark::DoNotOptimize(checksum);
  }
  report(state);
}
BENCHMARK(naive_tag_scan)->Unit(benchmark::kMillisecond);

// The same search as naive_tag_scan without reading names, so the difference between the two is
// the cost of the names.
void memchr_floor(benchmark::State& state) {
  const std::string& text = page();
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    std::size_t count = 0;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while ((at = static_cast<const char*>(
                std::memchr(at, '<', static_cast<std::size_t>(end - at)))) != nullptr) {
      ++count;
      ++at;
    }
    benchmark::DoNotOptimize(count);
  }
  report(state);
}
BENCHMARK(memchr_floor)->Unit(benchmark::kMillisecond);

// Registered last: the malloc settings stay for the rest of the process.
void warm_heap(benchmark::State& state, void (*run)(benchmark::State&)) {
  // Asks malloc to serve requests below 256 MiB from its heap instead of a separate mapping, and
  // on the next line to hold up to 512 MiB free at the top of the heap before giving any back.
  // Both shifts still fit the int that mallopt takes.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  run(state);
}
// These appear as warm_heap/build and so on, which is the form a filter has to match.
BENCHMARK_CAPTURE(warm_heap, build, build)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(warm_heap, build_td_text, build_td_text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(warm_heap, build_row_scan, build_row_scan)->Unit(benchmark::kMillisecond);

}  // namespace
