// `fxdesk news` and `fxdesk news-item URL`: the story list and one story's links.

#include "command.hpp"
#include "fxproduct/source.hpp"
#include "news_sheet.hpp"
#include "queries.hpp"

namespace fxcli {

// Both callbacks only fill in `line.job`; nothing is fetched until that job is called with a
// RunContext. They hold `line` by reference, so it must outlive the parse.
void add_news_commands(CommandLine& line) {
  CLI::App* news = line.app.add_subcommand("news", "The Forex Factory news stories");
  news->fallthrough();
  news->footer("Example:\n  fxdesk news --format jsonl");
  news->callback([&line] {
    line.job = Job{"Fetching the news", true,
                   [](const RunContext& context) {
                     return JobResult{fetch_news(*context.source, context.watch), {}};
                   },
                   news_sheet({})};
  });

  CLI::App* item = line.app.add_subcommand("news-item", "The title and links of one news story");
  item->fallthrough();
  item->footer("Example:\n  fxdesk news-item https://www.forexfactory.com/news/1234-rates-on-hold");
  // CLI11 writes the word here while parsing, after this function has returned. The callback's
  // copy of the pointer keeps the string alive until then.
  auto url = std::make_shared<std::string>();
  item->add_option("url", *url, "The story's address")->type_name("URL")->required();
  item->callback([&line, url] {
    std::string address;
    try {
      // Checked while the command line is parsed, so a refused address ends as a usage error and
      // no job is set.
      address = fxproduct::news_item_address(*url);
    } catch (const std::invalid_argument& error) {
      throw UsageError(std::string("news-item: ") + error.what());
    }
    line.job = Job{"Fetching the news item", true,
                   [url = std::move(address)](const RunContext& context) {
                     return JobResult{fetch_news_item(url, *context.source, context.watch), {}};
                   },
                   news_item_sheet({})};
  });
}

}  // namespace fxcli
