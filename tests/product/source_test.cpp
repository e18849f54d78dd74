// The page source: which addresses the clients accept, asked without a client, and the demo
// source on the loopback interface.

#include <gtest/gtest.h>

#include "fxproduct/source.hpp"

namespace {

// The check is called by itself first, then through the PageSource constructor, which must refuse
// the same addresses with the same exception.
TEST(Source, AddressesAreCheckedBeforeAnythingStarts) {
  // Plain http is accepted here for loopback hosts, in IPv4 and in bracketed IPv6 form.
  for (const char* good : {"https://scraper.example.com/api/scraper/get/",
                           "http://127.0.0.1:8080/api/scraper/get/", "http://[::1]:9/x"}) {
    SCOPED_TRACE(good);
    EXPECT_NO_THROW(fxproduct::check_service_address(good));
  }
  // The host has to match as a whole: 127.0.0.1.example.com begins like the loopback address but
  // is another host. User names, other schemes and line breaks are refused too.
  for (const char* bad : {"http://scraper.example.com/", "ftp://127.0.0.1/", "file:///etc/passwd",
                          "https://user@scraper.example.com/", "http://127.0.0.1.example.com/",
                          "https://scraper.example.com/\r\nX: y", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(fxproduct::check_service_address(bad), std::invalid_argument);
    // The empty text is refused by the check itself but has a meaning for PageSource, so the
    // constructor is left out for it.
    if (*bad != '\0') {  // no address: the usual one
      EXPECT_THROW(fxproduct::PageSource({fxproduct::SourceKind::service, "key", bad}),
                   std::invalid_argument);
    }
  }
}

TEST(Source, OnlyForexFactoryNewsAddressesGoToTheService) {
  const std::pair<const char*, const char*> accepted[] = {
      {"https://www.forexfactory.com/news/1234-rates-on-hold",
       "https://www.forexfactory.com/news/1234-rates-on-hold"},
      {"HTTPS://WWW.ForexFactory.com/news/9-x?page=2",
       "https://www.forexfactory.com/news/9-x?page=2"},
      {"https://forexfactory.com/news/9-x", "https://www.forexfactory.com/news/9-x"},
      {"/news/9-x", "https://www.forexfactory.com/news/9-x"},
  };
  for (const auto& [given, address] : accepted)
    EXPECT_EQ(fxproduct::news_item_address(given), address) << given;
  // These are refused, not repaired: other schemes, hosts, ports and pages, a news path with no
  // item, dot segments both plain and percent-encoded, blanks, line breaks and fragments.
  for (const char* refused :
       {"http://www.forexfactory.com/news/1", "ftp://www.forexfactory.com/news/1",
        "file:///etc/passwd", "https://www.forexfactory.com.evil.example/news/1",
        "https://evil.example/https://www.forexfactory.com/news/1",
        "https://user@www.forexfactory.com/news/1", "https://www.forexfactory.com:8443/news/1",
        "https://www.forexfactory.com/calendar", "https://www.forexfactory.com/news/",
        "https://www.forexfactory.com/news/../login", "/news/%2E%2E/login",
        "https://www.forexfactory.com/news/1\r\nX: y", "https://www.forexfactory.com/news/1 2",
        "https://www.forexfactory.com/news/1#top", "news/1", ""}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW((void)fxproduct::news_item_address(refused), std::invalid_argument);
  }
  // A well-formed path is still refused when it is too long, here 4096 characters after /news/.
  EXPECT_THROW((void)fxproduct::news_item_address("/news/" + std::string(4096, 'x')),
               std::invalid_argument);
}

TEST(Source, AKeyOrAnAddressChoosesTheServiceElseTheDemoRunsOnTheLoopback) {
  // A key without an address, or an address without a key, is enough to choose the service.
  EXPECT_EQ(fxproduct::choose_source("k", std::nullopt).kind, fxproduct::SourceKind::service);
  EXPECT_EQ(fxproduct::choose_source(std::nullopt, "https://a.example/").kind,
            fxproduct::SourceKind::service);

  const fxproduct::PageSource demo(fxproduct::choose_source(std::nullopt, std::nullopt));
  EXPECT_TRUE(demo.is_demo());
  // Only the part before the port number is compared, so the test holds whatever port the demo
  // uses.
  EXPECT_TRUE(demo.endpoint().starts_with("http://127.0.0.1:")) << demo.endpoint();

  // An empty address stands for the usual one, which endpoint() then reports in full.
  const fxproduct::PageSource usual({fxproduct::SourceKind::service, "k", ""});
  EXPECT_FALSE(usual.is_demo());
  EXPECT_EQ(usual.endpoint(), fxproduct::usual_service_address());
  EXPECT_EQ(usual.api_key(), "k");
}

}  // namespace
