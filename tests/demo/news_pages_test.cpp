// The generated news pages, fetched through the DemoService by the real Forex Factory client.

#include <gtest/gtest.h>

#include "demo_test_support.hpp"

namespace {

using namespace demotest;

// The stories are generated again with the count and seed from the fixture's options, so they
// equal those the service lists, in the same order.
TEST_F(DemoServiceTest, NewsListGivesOneStoryPerGeneratedStoryWithItsLinkTextAsIs) {
  kelo::ForexFactory client = calendar_client();
  const auto stories = fxdemo::news_stories(story_count, 3);
  const auto records = std::get<kelo::Records>(client.get_news_stories());
  ASSERT_EQ(records.size(), story_count);
  // Without one link text that differs from its title, the comparisons could not show that
  // surrounding white space is kept.
  bool some_title_has_white_space_around_it = false;
  for (std::size_t i = 0; i < stories.size(); ++i) {
    // The generated href is relative to the site, whereas the client reports full addresses.
    const std::string link = std::string(kelo::forex_factory_base_address) + stories[i].href;
    EXPECT_EQ(records[i], (kelo::StoryRecord{{"Title", stories[i].link_text}, {"Link", link}}));
    some_title_has_white_space_around_it |= stories[i].link_text != stories[i].title;
  }
  EXPECT_TRUE(some_title_has_white_space_around_it);
}

TEST_F(DemoServiceTest, NewsItemOfAStoryCarriesItsTitleAndEveryArticleLink) {
  kelo::ForexFactory client = calendar_client();
  const auto stories = fxdemo::news_stories(story_count, 3);
  // Both positions must stay below story_count, which is 25.
  for (const std::size_t index : {0u, 7u}) {
    const std::string link = std::string(kelo::forex_factory_base_address) + stories[index].href;
    const auto details = std::get<kelo::NewsItemDetails>(client.news_event_info(link));
    kelo::TextList expected_links;
    // The articles follow from the full link and the seed, so both must match what the service
    // uses.
    for (const auto& article : fxdemo::news_item_articles(link, 3)) {
      expected_links.push_back(article.href);
    }
    EXPECT_GE(expected_links.size(), 2u);
    EXPECT_EQ(details,
              (kelo::NewsItemDetails{{"Title", stories[index].title}, {"Link", expected_links}}));
  }
}

}  // namespace
