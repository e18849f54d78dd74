#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "news_fixture.hpp"

namespace {

using fxcore::TextList;
using kelo::NewsItemDetails;
using kelo::RecordTable;
using kelo::Value;
using newstest::NewsTest;
using newstest::page_with_sections;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* item_page = "https://www.forexfactory.com/news/1234-ecb-holds-rates";
constexpr const char* no_body = "Warning: No body tag found in news event HTML";
constexpr const char* too_few = "Warning: Less than 2 sections found in news event page";

// The "news__article--tweet" class is what makes the item match; the suite below has a plain
// "news__article" item that is passed over. Heading and address go in unescaped, so they must
// already be valid markup.
std::string article(std::string_view heading, std::string_view href) {
  return "<li class=\"news__article news__article--tweet\"><h1>" + std::string(heading) +
         "</h1><p><a href=\"" + std::string(href) + "\">source</a></p></li>";
}

NewsItemDetails details(std::string_view title, TextList links) {
  return NewsItemDetails{{"Title", title}, {"Link", Value(std::move(links))}};
}

// Passes the title as one value and the links as a column of cells. The client's table carries the
// title on each row, so from_columns() has to repeat it for the two to be equal.
RecordTable table(std::string_view title, const TextList& links) {
  std::vector<Value> cells(links.begin(), links.end());
  return RecordTable::from_columns({{"Title", Value(title)}, {"Link", std::move(cells)}});
}

struct PageCase {
  const char* name;
  std::string page;
  std::string title;
  TextList links;
  std::vector<std::string> printed;
  // Tells apart two results that look the same in JSON mode, an empty title with no links. In
  // table mode an early return gives a table without columns, while a page with no matching item
  // still gives the Title and Link columns.
  bool early = false;  // the page has fewer than two sections
};

// Joins the fixture to the page parameter, so each page runs with its own client, service and
// temporary directory.
class ItemPages : public NewsTest, public testing::WithParamInterface<PageCase> {};

TEST_P(ItemPages, GiveTheirDetailsInBothModes) {
  const PageCase& page = GetParam();
  serve(page.page);
  {
    // Lives in its own block, so the table-mode call below is captured separately and its messages
    // are compared from the start.
    fxtest::StdoutCapture capture;
    const auto result = client.news_event_info(item_page);
    EXPECT_EQ(capture.lines(), page.printed);
    // Must stop the test here, since std::get on the other alternative would throw.
    ASSERT_TRUE(std::holds_alternative<NewsItemDetails>(result));
    EXPECT_EQ(std::get<NewsItemDetails>(result), details(page.title, page.links));
  }
  // The served page is still in force, so the second mode reads exactly the same markup.
  client.use_json = false;
  {
    fxtest::StdoutCapture capture;
    const auto result = client.news_event_info(item_page);
    EXPECT_EQ(capture.lines(), page.printed);
    ASSERT_TRUE(std::holds_alternative<RecordTable>(result));
    const auto& got = std::get<RecordTable>(result);
    if (page.early) {
      EXPECT_EQ(got, RecordTable{});
    } else {
      // Checked apart from the rows so that a page with no matching item still has to show both
      // columns.
      EXPECT_THAT(got.columns(), ElementsAre("Title", "Link"));
      EXPECT_EQ(got, table(page.title, page.links));
    }
  }
  // Neither mode of news_event_info() may leave a file in the working directory.
  EXPECT_THAT(directory_listing(), IsEmpty());
}

// The first page shows that the first section is ignored, that the title keeps its blanks and
// newlines, and that links stay as written, unresolved. In the nested page the outer item matches
// through the article inside it, so it supplies the title "Wrapper" and the link "/w", and the
// inner item adds "/i". The lambda turns each case name into a test name, so names must be unique
// and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    News, ItemPages,
    testing::Values(
        PageCase{
            "TitleOfTheFirstItemLinksOfAll",
            page_with_sections(
                {"<ul>" + article("Elsewhere", "/ignored") + "</ul>",
                 "<ul>" + article("\n  ECB holds rates  \n", "https://x.example/status/1") +
                     "<li class=\"news__article\"><h1>Not a tweet</h1><a href=\"/n\">n</a>"
                     "</li>" +
                     article("Second", "/relative/2") + article("Third", "reply?id=3") + "</ul>"}),
            "\n  ECB holds rates  \n",
            {"https://x.example/status/1", "/relative/2", "reply?id=3"},
            {}},
        PageCase{"NoMatchingItem", page_with_sections({"", "<ul><li>plain</li></ul>"}), "", {}, {}},
        PageCase{"OneSection",
                 page_with_sections({"<ul>" + article("T", "/t") + "</ul>"}),
                 "",
                 {},
                 {too_few},
                 true},
        PageCase{"EmptyPage", "", "", {}, {no_body, too_few}, true},
        PageCase{"NoBodyButTwoSections",
                 "<section></section><section><ul>" + article("Bodiless", "/b") + "</ul></section>",
                 "Bodiless",
                 {"/b"},
                 {no_body}},
        PageCase{"NestedItemsEachCount",
                 page_with_sections({"", "<ul><li><h1>Wrapper</h1><a href=\"/w\">w</a><ul>" +
                                             article("Inner", "/i") + "</ul></li></ul>"}),
                 "Wrapper",
                 {"/w", "/i"},
                 {}}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

TEST_F(NewsTest, ItemAddressGoesToTheServiceUnchanged) {
  serve(page_with_sections({"", "<ul>" + article("T", "/t") + "</ul>"}));
  client.base_url = "https://mirror.example";
  // base_url plays no part for an item page: even a relative address with blanks, or an empty one,
  // is requested as given.
  for (const char* url : {item_page, "news/relative path?x=1&y=2", ""}) {
    client.news_event_info(url);
    EXPECT_EQ(service.requests().back().page_url(), url);
  }
  EXPECT_EQ(service.requests().back().header("Authorization"), "Bearer news-test-key");
}

TEST_F(NewsTest, ThreeItemsGiveThreeRowsWithOneTitle) {
  client.use_json = false;
  serve(page_with_sections({"", "<ul>" + article("Title", "/1") + article("Other", "/2") +
                                    article("More", "/3") + "</ul>"}));
  const auto result = std::get<RecordTable>(client.news_event_info(item_page));
  ASSERT_EQ(result.row_count(), 3u);
  // Rows count from 0, so this is the third item: its own link beside the first item's title. The
  // headings "Other" and "More" are dropped.
  EXPECT_EQ(result.row(2), (kelo::Record{{"Title", "Title"}, {"Link", "/3"}}));
  EXPECT_EQ(result.to_csv(), "Title,Link\nTitle,/1\nTitle,/2\nTitle,/3\n");
}

struct BrokenItem {
  const char* name;
  std::string items;
  const char* missing;
};

TEST_F(NewsTest, BrokenItemsRaiseWithoutOutput) {
  const std::string tweet = "<li class=\"news__article news__article--tweet\">";
  // In the second case the first item lacks a link and the second lacks a heading; the h1 error
  // shows that the headings of all items are looked up before any link. In the last case the first
  // a element decides, although a later one has an href.
  const std::vector<BrokenItem> cases = {
      {"later item without h1", article("First", "/1") + tweet + "<a href=\"/2\">2</a></li>",
       "news item has no h1 element"},
      {"titles are checked before links", tweet + "<h1>no link</h1></li>" + tweet + "</li>",
       "news item has no h1 element"},
      {"item without a", article("First", "/1") + tweet + "<h1>no link</h1></li>",
       "news item has no a element"},
      {"a without href", tweet + "<h1>T</h1><a name=\"x\">x</a><a href=\"/later\">l</a></li>",
       "a element of a news item has no href attribute"},
  };
  for (const BrokenItem& broken : cases) {
    for (const bool use_json : {true, false}) {
      SCOPED_TRACE(std::string(broken.name) + (use_json ? " (json)" : " (table)"));
      client.use_json = use_json;
      serve(page_with_sections({"", "<ul>" + broken.items + "</ul>"}));
      fxtest::StdoutCapture capture;
      // A try block rather than EXPECT_THROW, because the message has to be checked as well as the
      // type.
      try {
        client.news_event_info(item_page);
        ADD_FAILURE() << "no error raised";
      } catch (const kelo::MissingElementError& error) {
        EXPECT_STREQ(error.what(), broken.missing);
      }
      // The exception must leave nothing on standard output, in either mode.
      EXPECT_THAT(capture.lines(), IsEmpty());
    }
  }
  EXPECT_THAT(directory_listing(), IsEmpty());
}

// A failed fetch is handled as an empty page: its own message comes first, followed by the same
// two warnings that the EmptyPage case expects.
TEST_F(NewsTest, FetchFailureGivesTheEarlyResult) {
  service.reply_with(fxtest::CannedReply{404, "gone"});
  fxtest::StdoutCapture capture;
  EXPECT_EQ(std::get<NewsItemDetails>(client.news_event_info(item_page)), details("", {}));
  EXPECT_THAT(capture.lines(), ElementsAre("Error fetching HTML content: 404", no_body, too_few));
}

TEST_F(NewsTest, DeeplyNestedItemsTakeOnePass) {
  // Rereading the nested content for each item would take about 100,000 * 100,000 / 2, or five
  // billion, steps; a single pass keeps the test quick.
  constexpr int depth = 100'000;
  std::string items = "<li class=\"news__article news__article--tweet\"><h1>Top</h1>";
  for (int level = 0; level < depth; ++level)
    items += "<ul><li>";
  items += article("Deepest", "/deep");
  serve(page_with_sections({"", "<ul>" + items + "</ul>"}));
  // The outermost item matches by its own class and the three below it through the article they
  // contain. None has a link before the deepest one, so the four share "/deep", and the deepest
  // article is no item of its own.
  const auto found = std::get<NewsItemDetails>(client.news_event_info(item_page));
  EXPECT_EQ(found.at("Title"), Value("Top"));
  // Items nested more than four deep are read as part of the items holding them.
  EXPECT_EQ(found.at("Link").text_list(), TextList(4, "/deep"));
}

}  // namespace
