// The news page walks on generated pages: a news list of realistic shape at two sizes, a news
// item page, and nested list items, where the one-pass survey is set against testing each item
// on its own.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "fxdemo/pages.hpp"
#include "html/document.hpp"
#include "news_details.hpp"
#include "news_items.hpp"
#include "news_stories.hpp"
#include "page_faults.hpp"

namespace {

using fxcore::html::Document;

void walk_stories(benchmark::State& state) {
  const std::string page = fxdemo::news_page(static_cast<std::size_t>(state.range(0)));
  const Document tree(page);
  for (auto _ : state)
    benchmark::DoNotOptimize(kelo::news::read_stories(tree));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
  state.counters["page_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(walk_stories)->Arg(40)->Arg(2000);

void parse_and_walk_stories(benchmark::State& state) {
  const std::string page = fxdemo::news_page(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    const Document tree(page);
    benchmark::DoNotOptimize(kelo::news::read_stories(tree));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}
BENCHMARK(parse_and_walk_stories)->Arg(2000);

void walk_news_item(benchmark::State& state) {
  const std::string page = fxdemo::news_item_page("https://www.forexfactory.com/news/1-bench");
  const Document tree(page);
  for (auto _ : state)
    benchmark::DoNotOptimize(kelo::news::read_news_item(tree));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
}
BENCHMARK(walk_news_item);

// `depth` unclosed items, the innermost a story: every item holds it.
std::string nested_items(std::int64_t depth) {
  std::string section = "<section>";
  for (std::int64_t level = 0; level < depth; ++level)
    section += "<li>";
  section +=
      "<li class=\"flexposts__item flexposts__story flexposts__story--x\">"
      "<a href=\"/deep\">Deep</a></li></section>";
  return section;
}

// A news page of `count` story items, none of them or their links closed: HTML ends each item
// at the next one.
std::string unclosed_story_page(std::int64_t count) {
  std::string page = "<html><body><section>top</section><section><ul>";
  for (std::int64_t i = 0; i < count; ++i) {
    page += "<li class=\"flexposts__item flexposts__story flexposts__story--" + std::to_string(i) +
            "\"><a href=\"/news/" + std::to_string(i) + "\">Headline number " + std::to_string(i);
  }
  return page;
}

// Page text to story records. Run alone under /usr/bin/time -v for the peak memory.
void parse_and_walk_unclosed_stories(benchmark::State& state) {
  const std::string page = unclosed_story_page(state.range(0));
  std::size_t stories = 0;
  fxbench::PageFaultCounter faults(state);
  for (auto _ : state) {
    const Document tree(page);
    const auto records = kelo::news::read_stories(tree);
    stories = records ? records->size() : 0;
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(page.size()));
  state.counters["page_MB"] = static_cast<double>(page.size()) / 1e6;
  state.counters["stories"] = static_cast<double>(stories);
}
BENCHMARK(parse_and_walk_unclosed_stories)->Arg(50'000)->Unit(benchmark::kMillisecond);

void survey_nested_items(benchmark::State& state) {
  const Document tree(nested_items(state.range(0)));
  const auto section = tree.find_first("section");
  for (auto _ : state) {
    benchmark::DoNotOptimize(kelo::news::find_matching_items(section, kelo::news::story_marker));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(survey_nested_items)
    ->Arg(2000)
    ->Arg(100'000)
    ->Arg(400'000)
    ->Unit(benchmark::kMillisecond);

void survey_nested_items_one_by_one(benchmark::State& state) {
  const Document tree(nested_items(state.range(0)));
  const auto section = tree.find_first("section");
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        kelo::news::find_matching_items_one_by_one(section, kelo::news::story_marker));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(survey_nested_items_one_by_one)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
