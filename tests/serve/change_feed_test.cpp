// The change log as the service's feed reads it: changes already logged when the feed starts are
// history, even those of its very second; what is logged afterwards is read once, in order.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "change_feed.hpp"
#include "fxstore/event_store.hpp"
#include "temporary_folder.hpp"

namespace serve_test {
namespace {

using namespace std::chrono;

fxcore::CalendarEvents one_release(const std::string& forecast) {
  fxcore::CalendarEvent event;
  event.id = "1";
  event.date = 2026y / March / 11;
  event.currency = "USD";
  event.name = "CPI m/m";
  event.forecast.text = forecast;
  return {event};
}

TEST(ChangeFeed, StartsAfterWhatIsLoggedAndReadsWhatComesOnce) {
  const fxtest::TemporaryFolder folder("fxdesk-feed");
  fxstore::EventStore store(folder.path() / "store.sqlite");
  const fxstore::Period march{fxcore::EventSource::forex_factory, 2026y / March / 1,
                              2026y / March / 31};
  const sys_seconds now{sys_days{2026y / March / 10} + 9h};
  (void)store.save(march, one_release("0.1%"), now - 1h);
  (void)store.save(march, one_release("0.2%"), now);  // logged in the second the feed starts

  fxserve::ChangeFeed feed = fxserve::ChangeFeed::from_now(store, now);
  EXPECT_TRUE(feed.unread().empty());

  (void)store.save(march, one_release("0.3%"), now);
  const auto items = feed.unread();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].change.new_text, "0.3%");
  feed.mark_read(items.back().cursor);
  EXPECT_TRUE(feed.unread().empty());
  // A client that was away since before the start still catches up on the earlier change.
  const auto missed = feed.after(fxserve::Cursor{now - 1h, 0}, 10);
  ASSERT_EQ(missed.size(), 2u);
  EXPECT_EQ(missed[0].change.new_text, "0.2%");
  EXPECT_EQ(missed[1].change.new_text, "0.3%");
}

}  // namespace
}  // namespace serve_test
