// A structure-aware generator: the input is a program that writes a page of nested and unclosed
// tables, rows, cells, lists and items (with the class names the parsers look for), and repeats
// what it wrote, so that small inputs reach pages of hundreds of kilobytes. Every parser reads
// the page; what they give back must stay within a small multiple of the page, so that output
// growing with the square of the nesting is a finding (with -malloc_limit_mb, so is memory).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "calendar_parser.hpp"
#include "event_rows.hpp"
#include "html/document.hpp"
#include "kelo/kelo.hpp"
#include "news_stories.hpp"

namespace {

constexpr std::size_t max_page_bytes = std::size_t{256} << 10;

constexpr std::string_view cell_classes[] = {"calendar__cell calendar__date",
                                             "calendar__cell calendar__time",
                                             "calendar__cell calendar__currency",
                                             "calendar__cell calendar__event",
                                             "calendar__cell calendar__actual",
                                             "fxst-td-date",
                                             "fxst-td-time",
                                             "fxst-td-currency",
                                             "fxst-td-act",
                                             ""};
constexpr std::string_view texts[] = {"Mon Jan 6",      "8:30am", "USD", "CPI m/m",   "0.3%",
                                      "Monday, Jun 16", "08:30",  "EUR", "Tentative", "x"};

struct Writer {
  std::string page;
  std::vector<std::string_view> open;  // end tags of the elements still open, innermost last

  void start(std::string_view tag, std::string_view end, std::string_view class_name = {}) {
    page.append("<").append(tag);
    if (!class_name.empty())
      page.append(" class=\"").append(class_name).append("\"");
    page.append(">");
    open.push_back(end);
  }
  void close() {
    if (open.empty())
      return;
    page.append(open.back());
    open.pop_back();
  }
  // The last `length` bytes written, `times` more times (within the page bound).
  void repeat(std::size_t length, std::size_t times) {
    length = std::min(length, page.size());
    const std::string piece = page.substr(page.size() - length);
    for (std::size_t i = 0; i < times && page.size() + piece.size() <= max_page_bytes; ++i)
      page.append(piece);
  }
};

std::string generate(const std::uint8_t* data, std::size_t size) {
  Writer out;
  out.start("body", "</body>");
  out.start("section", "</section>");
  out.start("section", "</section>");
  std::size_t i = 0;
  auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
  while (i < size && out.page.size() < max_page_bytes) {
    const std::uint8_t op = next();
    const std::uint8_t arg = next();
    switch (op % 12) {
      case 0:
        out.start("table", "</table>");
        break;
      case 1:
        out.start("tr", "</tr>", arg % 2 ? "calendar__row" : "fxit-eventrow");
        break;
      case 2:
        out.start("td", "</td>", cell_classes[arg % std::size(cell_classes)]);
        break;
      case 3:
        out.start(arg % 2 ? "ul" : "ol", arg % 2 ? "</ul>" : "</ol>");
        break;
      case 4:
        out.start("li", "</li>", arg % 2 ? "flexposts__item flexposts__story" : "news__article");
        break;
      case 5:
        out.start("a href=\"/news/1\"", "</a>");
        break;
      case 6:
        out.close();
        break;
      case 7:
        out.page.append(texts[arg % std::size(texts)]);
        break;
      case 8:
        out.start("section", "</section>");
        break;
      case 9:
        out.repeat(std::size_t{arg} * 8 + 1, next());
        break;
      case 10:
        out.start("div", "</div>");
        break;
      default:
        if (arg % 4 == 0) {
          while (!out.open.empty())
            out.close();
        }
        break;
    }
  }
  return out.page;
}

std::size_t text_bytes(const fxcore::Records& records) {
  std::size_t total = 0;
  for (const auto& record : records) {
    for (const auto& [key, value] : record) {
      if (const std::string* text = value.if_text())
        total += key.size() + text->size();
    }
  }
  return total;
}

void check_linear(std::size_t output, std::size_t page) {
  if (output > 64 * page + 4096)
    std::abort();
}

}  // namespace

// The parsers print a warning for pages without the expected structure.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (std::freopen("/dev/null", "w", stdout) == nullptr)
    std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace std::chrono;
  static const std::vector<std::string> currencies = {"USD", "EUR", "GBP", "JPY",
                                                      "AUD", "CAD", "CHF", "NZD"};
  const std::string page = generate(data, size);
  const fxcore::html::Document tree(page);
  check_linear(text_bytes(kelo::detail::parse_calendar_document(kelo::ForexFactory(""), tree)),
               page.size());
  try {
    if (const auto stories = kelo::news::read_stories(tree))
      check_linear(text_bytes(*stories), page.size());
  } catch (const std::exception&) {
    // a story without its link is reported to the caller; not a finding
  }
  check_linear(text_bytes(brellin::parse_widget_rows(page, currencies, 2025y / June / 16)),
               page.size());
  return 0;
}
