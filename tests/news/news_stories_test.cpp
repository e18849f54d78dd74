/*
 * Serves fixed news pages and checks the stories get_news_stories() finds in the second section,
 * the messages it prints and, in table mode, the CSV file it leaves in the working directory.
 * story() builds the markup sent and record() the row expected back. A parameterised suite covers
 * page shapes in JSON mode; the tests after it cover link resolution, the request itself,
 * failures, and when the file is replaced or left alone. The reply and use_json have to be set
 * before the client is called and hold until changed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "news_fixture.hpp"

namespace {

using kelo::Records;
using kelo::RecordTable;
using kelo::StoryRecord;
using newstest::file_text;
using newstest::NewsTest;
using newstest::page_with_sections;
using newstest::stories_file;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* no_body = "Warning: No body tag found in news HTML";
constexpr const char* too_few = "Warning: Less than 2 sections found in news page";

// The kind completes the last class name. The marker ends at "flexposts__story--", so
// "fundamental" and "technical" items both count as stories. Title and address go in unescaped,
// which lets a case put markup inside the title.
std::string story(std::string_view title, std::string_view href,
                  std::string_view kind = "fundamental") {
  return "<li class=\"flexposts__item flexposts__story flexposts__story--" + std::string(kind) +
         "\"><div class=\"flexposts__title\"><a href=\"" + std::string(href) + "\">" +
         std::string(title) + "</a></div></li>";
}

// Joins the site address and the path as plain text, so it suits paths that start with "/"; other
// forms of address are spelled out in the link test below.
StoryRecord record(std::string_view title, std::string_view path) {
  return StoryRecord{{"Title", title},
                     {"Link", "https://www.forexfactory.com" + std::string(path)}};
}

struct PageCase {
  const char* name;
  std::string page;
  Records stories;
  // The expected lines of standard output in order; an empty list means the call must print
  // nothing.
  std::vector<std::string> printed;
};

class StoryPages : public NewsTest, public testing::WithParamInterface<PageCase> {};

// Leaves use_json untouched and so relies on a new client starting in JSON mode.
TEST_P(StoryPages, GiveTheirStoriesAndMessagesInJsonMode) {
  serve(GetParam().page);
  fxtest::StdoutCapture capture;
  const auto result = client.get_news_stories();
  EXPECT_EQ(capture.lines(), GetParam().printed);
  ASSERT_TRUE(std::holds_alternative<Records>(result));
  EXPECT_EQ(std::get<Records>(result), GetParam().stories);
  // JSON mode must not create the stories file, whatever the page holds.
  EXPECT_THAT(directory_listing(), IsEmpty());
}

// The outer item lacks the story classes, but its markup contains those of the inner one. Both
// therefore count, the outer first, each with its own first link.
const std::string nested_pair = "<li class=\"flexposts__group\"><a href=\"/outer\">Outer</a><ul>" +
                                story("Inner", "/inner") + "</ul></li>";

// Sections are counted inside the body, nested ones included, or in the whole page if there is no
// body; that is why one section outside the body and one inside are too few. An item matches on
// its markup, with class names joined by single blanks and case respected. In the case of items
// nested through lists, the wrapper and the item inside it both reach "/1" first, so "One" appears
// twice before "Two". The names become test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    News, StoryPages,
    testing::Values(
        PageCase{"StoriesOfTheSecondSectionOnlyInPageOrder",
                 page_with_sections({"<ul>" + story("Ignored", "/first") + "</ul>",
                                     "<ul>" + story("One", "/news/1") +
                                         "<li class=\"flexposts__item flexposts__ad\">"
                                         "<a href=\"/ad\">Ad</a></li>" +
                                         story("Two", "/news/2", "technical") + "</ul>",
                                     "<ul>" + story("Third section", "/third") + "</ul>"}),
                 {record("One", "/news/1"), record("Two", "/news/2")},
                 {}},
        PageCase{"OneSection",
                 page_with_sections({"<ul>" + story("Lonely", "/x") + "</ul>"}),
                 {},
                 {too_few}},
        PageCase{"EmptyPage", "", {}, {no_body, too_few}},
        PageCase{"NoBodyButTwoSections",
                 "<section></section><section><ul>" + story("Bodiless", "/b") + "</ul></section>",
                 {record("Bodiless", "/b")},
                 {no_body}},
        PageCase{"SectionsBelowTheBodyOnly",
                 "<section>outside</section><body><section><ul>" + story("Inside", "/i") +
                     "</ul></section></body>",
                 {},
                 {too_few}},
        PageCase{"NestedSectionIsTheSecond",
                 "<body><section><section><ul>" + story("Nested", "/n") +
                     "</ul></section></section></body>",
                 {record("Nested", "/n")},
                 {}},
        PageCase{"SecondSectionWithoutStories",
                 page_with_sections({"",
                                     "<ul><li class=\"flexposts__item\"><a href=\"/x\">x</a>"
                                     "</li></ul>"}),
                 {},
                 {}},
        PageCase{"TheTestIsCaseSensitive",
                 page_with_sections({"",
                                     "<ul><li class=\"Flexposts__item flexposts__story "
                                     "flexposts__story--x\"><a href=\"/x\">x</a></li></ul>"}),
                 {},
                 {}},
        PageCase{"ClassNamesAreJoinedBySingleBlanks",
                 page_with_sections({"",
                                     "<ul><li class=\"flexposts__item \n flexposts__story\t"
                                     "flexposts__story--x\"><a href=\"/x\">x</a></li></ul>"}),
                 {record("x", "/x")},
                 {}},
        PageCase{"MarkerInTheItemTextCounts",
                 page_with_sections({"",
                                     "<ul><li><a href=\"/t\">t</a> flexposts__item "
                                     "flexposts__story flexposts__story--</li></ul>"}),
                 {record("t", "/t")},
                 {}},
        PageCase{"AnItemHoldingAStoryIsOneToo",
                 page_with_sections({"", "<ul>" + nested_pair + "</ul>"}),
                 {record("Outer", "/outer"), record("Inner", "/inner")},
                 {}},
        PageCase{"UnclosedItemsEndAtTheNextItem",
                 page_with_sections(
                     {"",
                      "<ul><li><span>wrapper</span><li class=\"flexposts__item flexposts__story "
                      "flexposts__story--a\"><a href=\"/1\">One</a><li class=\"flexposts__item "
                      "flexposts__story flexposts__story--b\"><a href=\"/2\">Two</a></ul>"}),
                 {record("One", "/1"), record("Two", "/2")},
                 {}},
        PageCase{"ItemsNestedThroughListsShareTheirFirstLink",
                 page_with_sections(
                     {"",
                      "<ul><li><span>wrapper</span><ul><li class=\"flexposts__item "
                      "flexposts__story flexposts__story--a\"><a href=\"/1\">One</a></ul>"
                      "<li class=\"flexposts__item flexposts__story flexposts__story--b\">"
                      "<a href=\"/2\">Two</a></ul>"}),
                 {record("One", "/1"), record("One", "/1"), record("Two", "/2")},
                 {}},
        PageCase{
            "TitlesAreRawText",
            page_with_sections(
                {"", "<ul>" + story("\n   <b>EUR</b> rises &amp; <!-- no -->falls \t\n", "/r") +
                         story("&nbsp;", "/nb") + "</ul>"}),
            {record("\n   EUR rises & falls \t\n", "/r"), record("\u00a0", "/nb")},
            {}}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

struct HrefCase {
  const char* href;
  const char* link;
};

TEST_F(NewsTest, LinksAreTheHrefResolvedAgainstTheSiteAddress) {
  // An empty href gives the bare site address, while "/" adds the slash. An address with a scheme
  // is kept as written, capitals included, and "//" borrows https from the site. "1:2" is a
  // relative path, because a scheme must start with a letter. Blanks are kept, not encoded.
  const std::vector<HrefCase> cases = {
      {"/news/1234-euro-rallies", "https://www.forexfactory.com/news/1234-euro-rallies"},
      {"", "https://www.forexfactory.com"},
      {"/", "https://www.forexfactory.com/"},
      {"https://other.example/story?id=1", "https://other.example/story?id=1"},
      {"HTTP://other.example/x", "HTTP://other.example/x"},
      {"mailto:desk@example.com", "mailto:desk@example.com"},
      {"//cdn.example/story", "https://cdn.example/story"},
      {"news/1234", "https://www.forexfactory.com/news/1234"},
      {"?page=2", "https://www.forexfactory.com/?page=2"},
      {"#top", "https://www.forexfactory.com/#top"},
      {"1:2", "https://www.forexfactory.com/1:2"},
      {"a b/c", "https://www.forexfactory.com/a b/c"},
  };
  std::string stories;
  Records expected;
  for (const HrefCase& href : cases) {
    // The address doubles as the title, so a mismatch in the printed records shows which case
    // failed. One page carries them all, and the order of the records must follow it.
    stories += story(href.href, href.href);
    expected.push_back(StoryRecord{{"Title", href.href}, {"Link", href.link}});
  }
  serve(page_with_sections({"", "<ul>" + stories + "</ul>"}));
  EXPECT_EQ(std::get<Records>(client.get_news_stories()), expected);
}

TEST_F(NewsTest, FetchesBaseUrlNewsButLinksToTheSite) {
  serve(page_with_sections({"", "<ul>" + story("Mirror", "/m") + "</ul>"}));
  EXPECT_EQ(std::get<Records>(client.get_news_stories()), Records{record("Mirror", "/m")});
  // Changes where the page is fetched from; the links expected afterwards still start with the
  // public site address.
  client.base_url = "https://mirror.example";
  EXPECT_EQ(std::get<Records>(client.get_news_stories()), Records{record("Mirror", "/m")});

  const auto requests = service.requests();
  // Fatal, because the indexing below needs both requests to have arrived.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].page_url(), "https://www.forexfactory.com/news");
  EXPECT_EQ(requests[1].page_url(), "https://mirror.example/news");
  EXPECT_EQ(requests[1].path, "/api/scraper/get/");
  EXPECT_EQ(requests[1].header("Authorization"), "Bearer news-test-key");
  // Looks for raw text in the body, so the order of these two fields and the absence of blanks
  // between them matter too.
  EXPECT_NE(requests[1].body.find(R"("timeout":30,"tag":"body")"), std::string::npos);
}

TEST_F(NewsTest, FetchFailureGivesTheEmptyResultAfterItsMessages) {
  service.reply_with(fxtest::CannedReply{503, "busy"});
  for (const bool use_json : {true, false}) {
    client.use_json = use_json;
    fxtest::StdoutCapture capture;
    const auto result = client.get_news_stories();
    EXPECT_THAT(capture.lines(), ElementsAre("Error fetching HTML content: 503", no_body, too_few));
    if (use_json) {
      EXPECT_THAT(std::get<Records>(result), IsEmpty());
    } else {
      // The early result in table mode is a table with no columns, not one with Title and Link and
      // no rows.
      EXPECT_EQ(std::get<RecordTable>(result), RecordTable{});
    }
  }
  EXPECT_THAT(directory_listing(), IsEmpty());
}

TEST_F(NewsTest, TableModeWritesTheStoriesFile) {
  client.use_json = false;
  serve(page_with_sections(
      {"", "<ul>" + story("Rates, \"again\"", "/news/1") + story(" Gold ", "/news/2") + "</ul>"}));
  fxtest::StdoutCapture capture;
  const auto table = std::get<RecordTable>(client.get_news_stories());
  EXPECT_THAT(capture.lines(), IsEmpty());
  EXPECT_THAT(table.columns(), ElementsAre("Title", "Link"));
  // The table holds the raw title; the quoting checked next belongs to the CSV text alone.
  EXPECT_EQ(table, RecordTable(Records{record("Rates, \"again\"", "/news/1"),
                                       record(" Gold ", "/news/2")}));
  // The title with a comma and quotes is enclosed in quotes with its inner quotes doubled, while
  // the blanks around Gold need no quoting and must survive. file_text() gives an empty optional
  // for a missing file, so that case fails the comparison too.
  EXPECT_EQ(file_text(stories_file),
            "Title,Link\n"
            "\"Rates, \"\"again\"\"\",https://www.forexfactory.com/news/1\n"
            " Gold ,https://www.forexfactory.com/news/2\n");
}

TEST_F(NewsTest, TableModeReplacesTheFileOnEveryCallThatReachesTheList) {
  client.use_json = false;
  serve(page_with_sections({"", "<ul>" + story("First", "/1") + story("Second", "/2") + "</ul>"}));
  client.get_news_stories();
  serve(page_with_sections({"", "<ul>" + story("Only", "/3") + "</ul>"}));
  client.get_news_stories();
  // The second call must replace the file rather than append to it, so neither story of the first
  // page may remain.
  EXPECT_EQ(file_text(stories_file), "Title,Link\nOnly,https://www.forexfactory.com/3\n");

  // This page has its two sections but no stories, so the call gets as far as the list and still
  // overwrites the file. With fewer than two sections the file would be left as it was.
  serve(page_with_sections({"", "<p>quiet day</p>"}));
  const auto table = std::get<RecordTable>(client.get_news_stories());
  EXPECT_EQ(table, RecordTable{});
  // Compared with the returned table's own CSV text, so the test does not fix what an empty table
  // looks like on disk.
  EXPECT_EQ(file_text(stories_file), table.to_csv());
  EXPECT_THAT(directory_listing(), ElementsAre(stories_file));
}

// With fewer than two sections the call returns before the file is touched: it neither creates
// one, as the first half shows, nor overwrites an existing one, as the second half shows.
TEST_F(NewsTest, EarlyReturnLeavesTheFileAlone) {
  client.use_json = false;
  serve(page_with_sections({"<ul>" + story("One section", "/1") + "</ul>"}));
  EXPECT_EQ(std::get<RecordTable>(client.get_news_stories()), RecordTable{});
  EXPECT_THAT(directory_listing(), IsEmpty());

  // The text is no CSV on purpose: any rewrite, even with an empty table, would change it.
  newstest::write_file(stories_file, "earlier");
  client.get_news_stories();
  EXPECT_EQ(file_text(stories_file), "earlier");
}

// The page holds a real story, so it is the mode and not an empty result that keeps the file from
// being created or changed.
TEST_F(NewsTest, JsonModeNeverTouchesTheFile) {
  serve(page_with_sections({"", "<ul>" + story("One", "/1") + "</ul>"}));
  client.get_news_stories();
  EXPECT_THAT(directory_listing(), IsEmpty());
  newstest::write_file(stories_file, "earlier");
  client.get_news_stories();
  EXPECT_EQ(file_text(stories_file), "earlier");
}

struct BrokenStory {
  const char* name;
  std::string item;
  const char* missing;
};

TEST_F(NewsTest, BrokenStoriesRaiseWithoutOutputOrFile) {
  // In the second case a later link does have an href, but the item's first a element decides, so
  // the call still fails.
  const std::vector<BrokenStory> cases = {
      {"no link",
       "<li class=\"flexposts__item flexposts__story flexposts__story--x\">"
       "<span>no link</span></li>",
       "story item has no a element"},
      {"no href",
       "<li class=\"flexposts__item flexposts__story flexposts__story--x\">"
       "<a name=\"x\">text</a><a href=\"/later\">later</a></li>",
       "a element of a story item has no href attribute"},
  };
  // Written once before the four runs, so its text must survive each case in both modes.
  newstest::write_file(stories_file, "earlier");
  for (const BrokenStory& broken : cases) {
    for (const bool use_json : {true, false}) {
      SCOPED_TRACE(std::string(broken.name) + (use_json ? " (json)" : " (table)"));
      client.use_json = use_json;
      // A good story comes before the broken one, so the test also shows that the stories already
      // read are neither returned nor written when a later one fails.
      serve(page_with_sections({"", "<ul>" + story("Fine", "/f") + broken.item + "</ul>"}));
      fxtest::StdoutCapture capture;
      try {
        client.get_news_stories();
        // Reached only if the call returns normally; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "no error raised";
      } catch (const kelo::MissingElementError& error) {
        EXPECT_STREQ(error.what(), broken.missing);
      }
      EXPECT_THAT(capture.lines(), IsEmpty());
      EXPECT_EQ(file_text(stories_file), "earlier");
    }
  }
}

TEST_F(NewsTest, AFileThatCannotBeWrittenRaises) {
  // A directory under the file's name makes opening it for writing fail even for a privileged
  // user, which removing write permission would not ensure.
  std::filesystem::create_directory(std::string(stories_file));
  client.use_json = false;
  serve(page_with_sections({"", "<ul>" + story("One", "/1") + "</ul>"}));
  fxtest::StdoutCapture capture;
  EXPECT_THROW(client.get_news_stories(), kelo::FileWriteError);
  EXPECT_THAT(capture.lines(), IsEmpty());
  // The failed write must leave the directory in place and add no other file beside it.
  EXPECT_TRUE(std::filesystem::is_directory(std::string(stories_file)));
  EXPECT_THAT(directory_listing(), ElementsAre(stories_file));
}

// Every item of an unclosed run holds all those after it: the walk must not pay for that twice.
TEST_F(NewsTest, ItemsNestedPastTheBoundAreReadAsPartOfTheirItem) {
  // Without a bound on nesting, the deepest story would belong to 100,001 items at once, and
  // collecting the text of each separately would grow with the square of the depth.
  constexpr int depth = 100'000;
  std::string items;
  for (int level = 0; level < depth; ++level)
    items += "<li><ul>";
  // This story is an item in the markup as well, but it lies far below the bound, so it shows up
  // only through the four outer items that contain it.
  items += story("Deepest", "/deep");
  serve(page_with_sections({"", "<ul>" + items + "</ul>"}));
  const auto stories = std::get<Records>(client.get_news_stories());
  // Only the four outer levels are items; each holds the deepest story and takes its link.
  EXPECT_EQ(stories, Records(4, record("Deepest", "/deep")));
}

}  // namespace
