// The Forex Factory-like news list and news item pages.

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "ascii.hpp"
#include "fxdemo/pages.hpp"
#include "html_text.hpp"
#include "random.hpp"

namespace fxdemo {
namespace {

using detail::Random;

// Part of each seed tuple here; Random::from folds in every part, so these draws stay apart from
// ones made from the same seed and id without it.
constexpr std::uint64_t news_stream = 0x4E'E5;
// News_stories counts down from this number, and news_item_articles uses it as the modulus for
// hashed addresses, which gives 0 to 1359999.
constexpr std::uint32_t newest_story_id = 1360000;

// Random::pick takes its draw modulo the table's length, so adding or reordering entries changes
// the text that existing seeds give. For subjects, moves and drivers that includes the slugs in
// story addresses.
constexpr std::array<std::string_view, 12> subjects = {
    "Dollar",  "Euro", "Sterling", "Yen",  "Aussie", "Loonie",
    "Swissie", "Kiwi", "Yuan",     "Gold", "Oil",    "Treasury yields"};
constexpr std::array<std::string_view, 9> moves = {
    "slips",       "climbs", "steadies",       "extends gains", "falls back", "holds near highs",
    "edges lower", "jumps",  "drifts sideways"};
constexpr std::array<std::string_view, 10> drivers = {"as traders weigh payrolls",
                                                      "after hotter inflation print",
                                                      "ahead of central bank decision",
                                                      "on upbeat retail sales",
                                                      "as yields rise",
                                                      "after soft PMI figures",
                                                      "on trade balance surprise",
                                                      "as risk appetite fades",
                                                      "while markets await rate guidance",
                                                      "after jobless claims drop"};
constexpr std::array<std::string_view, 6> commentary = {
    "Analysts see further room to run",       "Desk note: positioning looks stretched",
    "Strategists trim year-end targets",      "Options market prices in larger swings",
    "Economists split on the next rate move", "Chart watchers eye the 200-day average"};
constexpr std::array<std::string_view, 5> sources = {
    "Harbor Wire", "Ledger Daily", "Tidewater Markets", "Meridian FX Desk", "Northgate Research"};
constexpr std::array<std::string_view, 3> story_kinds = {"hot", "latest", "breaking"};

// The title depends on nothing but the id and the seed, so the list, the slug and the item page
// arrive at the same words without shared storage. The three draws come from one generator, so
// their order matters.
std::string title_for(std::uint32_t id, std::uint32_t seed) {
  Random random = Random::from({seed, id, news_stream});
  std::string title(random.pick(subjects));
  title += ' ';
  title += random.pick(moves);
  title += ' ';
  title += random.pick(drivers);
  return title;
}

// Keeps a-z and 0-9, folds capitals, and turns each run of other characters into one hyphen, with
// none at either end. "Gold jumps: 5%" gives "gold-jumps-5": the colon becomes a hyphen, the space
// after it adds nothing, and the hyphen made from the percent sign is dropped at the end.
std::string slug_of(std::string_view title) {
  std::string slug;
  for (const char c : title) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (fxcore::ascii::is_upper(c)) {
      slug += fxcore::ascii::to_lower(c);
    } else if (letter) {
      slug += c;
    } else if (!slug.empty() && slug.back() != '-') {
      slug += '-';
    }
  }
  while (!slug.empty() && slug.back() == '-')
    slug.pop_back();
  return slug;
}

std::string story_href(std::uint32_t id, std::uint32_t seed) {
  return "/news/" + std::to_string(id) + '-' + slug_of(title_for(id, seed));
}

// The story number of an address such as "https://host/news/1234-some-slug".
std::optional<std::uint32_t> story_id_of(std::string_view url) {
  const auto at = url.find("/news/");
  if (at == std::string_view::npos)
    return std::nullopt;
  // The 6 is the length of "/news/". A slug, query or fragment may follow the number, since
  // from_chars stops at the first character that is not a digit.
  const std::string_view digits = url.substr(at + 6);
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // No digit at all, or a number too large for 32 bits, counts as no id; news_item_articles then
  // falls back to hash_of.
  if (error != std::errc{} || end == digits.data())
    return std::nullopt;
  return id;
}

std::uint32_t hash_of(std::string_view text) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : text) {
    // Without the cast, a byte above 127 would be sign-extended where char is signed, and the hash
    // would differ between platforms. The multiplication wraps modulo 2^32, as unsigned arithmetic
    // defines.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

// Leaves body and html open for append_news_tail to close, so a page needs both calls, with
// balanced markup between them.
void append_news_head(std::string& out, std::string_view title) {
  out +=
      "<!DOCTYPE html>\n"
      "<html lang=\"en\" class=\"html--light\">\n"
      "<head>\n"
      "  <meta charset=\"utf-8\">\n"
      "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "  <title>";
  detail::append_escaped(out, title);
  out +=
      " | Forex Factory</title>\n"
      "  <link rel=\"stylesheet\" href=\"/static/css/site.min.css?v=20260104\">\n"
      "  <script type=\"text/javascript\" src=\"/static/js/site.min.js?v=20260104\" "
      "defer></script>\n"
      "</head>\n"
      "<body class=\"body body--news\">\n"
      "<section class=\"header\" id=\"header\">\n"
      "  <div class=\"header__inner\">\n"
      "    <a class=\"header__logo\" href=\"/\" title=\"Home\"><span>Forex Factory</span></a>\n"
      "    <ul class=\"header__nav\">\n"
      "      <li><a href=\"/forums\">Forums</a></li>\n"
      "      <li class=\"header__nav-item--active\"><a href=\"/news\">News</a></li>\n"
      "      <li><a href=\"/calendar\">Calendar</a></li>\n"
      "    </ul>\n"
      "  </div>\n"
      "</section>\n";
}

void append_news_tail(std::string& out) {
  out +=
      "<section class=\"footer\" id=\"footer\">\n"
      "  <p class=\"footer__note\">Stories are summaries; follow the links for the full text.</p>\n"
      "</section>\n"
      "</body>\n"
      "</html>\n";
}

}  // namespace

std::vector<NewsStory> news_stories(std::size_t count, std::uint32_t seed) {
  std::vector<NewsStory> stories;
  stories.reserve(count);
  std::uint32_t id = newest_story_id;
  for (std::size_t index = 0; index < count; ++index) {
    Random random = Random::from({seed, index, news_stream});
    // Ids fall by 1 to 9 per story, so the first lies between 1359991 and 1359999. An id no
    // greater than the step is followed by newest_story_id itself, so 0 is never reached.
    const std::uint32_t step = 1 + random.below(9);
    id = id > step ? id - step : newest_story_id;  // a list long enough to run out starts over
    NewsStory story;
    story.id = id;
    story.title = title_for(id, seed);
    story.href = story_href(id, seed);
    // Two of the six outcomes wrap the title in white space, so link_text has to be trimmed before
    // it is compared with title.
    switch (random.below(6)) {
      case 0:
        story.link_text = "\n            " + story.title + "\n          ";
        break;
      case 1:
        story.link_text = ' ' + story.title + ' ';
        break;
      default:
        story.link_text = story.title;
    }
    stories.push_back(std::move(story));
  }
  return stories;
}

std::string render_news_page(std::span<const NewsStory> stories) {
  std::string out;
  out.reserve(4096 + stories.size() * 900);
  append_news_head(out, "Forex News");
  out +=
      "<section class=\"content news\" id=\"content\">\n"
      "  <div class=\"flexposts\">\n"
      "    <ul class=\"flexposts__list\">\n"
      "      <li class=\"flexposts__item flexposts__item--heading\"><span>Latest "
      "Stories</span></li>\n";
  for (std::size_t index = 0; index < stories.size(); ++index) {
    const NewsStory& story = stories[index];
    // Seeded by the story's id and not by its place in the list, so a story keeps its kind,
    // source, comment count and remark wherever it appears. Moving one of the draws below changes
    // those after it.
    Random random = Random::from({story.id, news_stream, 0x11});
    const std::string id = std::to_string(story.id);
    out += "      <li class=\"flexposts__item flexposts__story flexposts__story--";
    out += random.pick(story_kinds);
    out += "\" data-story=\"";
    out += id;
    out += "\">\n        <div class=\"flexposts__story-title\"><a href=\"";
    detail::append_escaped(out, story.href);
    out += "\">";
    detail::append_escaped(out, story.link_text);
    out += "</a></div>\n        <div class=\"flexposts__caption\">\n          <span>From ";
    out += random.pick(sources);
    out += "</span> | <span>";
    // The age comes from the position alone: indexes 0 to 2 read 1 hr ago, 3 to 5 read 2 hr ago.
    out += std::to_string(1 + index / 3);
    out += " hr ago</span> | <a class=\"flexposts__comments\" href=\"";
    detail::append_escaped(out, story.href);
    out += "#comments\">";
    out += std::to_string(random.below(40));
    out += " comments</a>\n        </div>\n        <div class=\"flexposts__preview\"><p>";
    out += random.pick(commentary);
    out += ".</p></div>\n      </li>\n";
    // An advertisement follows every sixth story, so a list of exactly six ends with one. It is a
    // list item too, but has no data-story attribute and no link.
    if (index % 6 == 5) {
      out +=
          "      <li class=\"flexposts__item flexposts__item--ad\"><div "
          "class=\"flexposts__ad\">Advertisement</div></li>\n";
    }
  }
  out += "    </ul>\n  </div>\n</section>\n";
  append_news_tail(out);
  return out;
}

std::string news_page(std::size_t stories, std::uint32_t seed) {
  return render_news_page(news_stories(stories, seed));
}

std::vector<NewsArticle> news_item_articles(std::string_view url, std::uint32_t seed) {
  // An address without a usable number still gets a stable id, so the same address and seed give
  // the same articles.
  const std::uint32_t id = story_id_of(url).value_or(hash_of(url) % newest_story_id);
  Random random = Random::from({seed, id, news_stream, 0x17E});
  const auto count = static_cast<std::size_t>(random.between(2, 5));
  std::vector<NewsArticle> articles;
  articles.reserve(count);
  // Repeats the title the list shows for this id, provided both were made with the same seed.
  articles.push_back({title_for(id, seed), "https://wire.example/markets/" + std::to_string(id)});
  for (std::size_t index = 1; index < count; ++index) {
    NewsArticle article;
    article.heading = random.pick(commentary);
    // Odd positions link to the story by a relative address, even ones to another host. With a
    // count of 4 the links are wire, #post-1, desk note 2 and #post-3.
    article.href = index % 2 == 1 ? story_href(id, seed) + "#post-" + std::to_string(index)
                                  : "https://desk.example/notes/" + std::to_string(id) + '-' +
                                        std::to_string(index);
    articles.push_back(std::move(article));
  }
  return articles;
}

std::string render_news_item_page(std::span<const NewsArticle> articles) {
  std::string out;
  out.reserve(4096 + articles.size() * 600);
  // The empty case is tested first because front() on an empty span is undefined. Lists from
  // news_item_articles hold at least two articles, so the plain title serves other callers.
  append_news_head(out, articles.empty() ? std::string_view("News") : articles.front().heading);
  out += "<section class=\"content news\" id=\"content\">\n  <ul class=\"news__articles\">\n";
  for (const NewsArticle& article : articles) {
    out +=
        "    <li class=\"news__article news__article--tweet\">\n"
        "      <div class=\"news__article-head\"><h1 class=\"news__title\">";
    detail::append_escaped(out, article.heading);
    out +=
        "</h1></div>\n"
        "      <div class=\"news__article-body\">\n"
        "        <a href=\"";
    detail::append_escaped(out, article.href);
    out +=
        "\" rel=\"nofollow\" target=\"_blank\">Read more</a>\n"
        "        <p>Posted by the news desk.</p>\n"
        "      </div>\n"
        "    </li>\n";
  }
  out +=
      "  </ul>\n"
      "  <ul class=\"news__related\">\n"
      "    <li class=\"news__related-item\"><a href=\"/news\">More stories</a></li>\n"
      "    <li class=\"news__related-item\"><a href=\"/calendar\">This week's calendar</a></li>\n"
      "  </ul>\n"
      "</section>\n";
  append_news_tail(out);
  return out;
}

std::string news_item_page(std::string_view url, std::uint32_t seed) {
  return render_news_item_page(news_item_articles(url, seed));
}

}  // namespace fxdemo
