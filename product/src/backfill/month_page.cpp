/*
 * Makes one query to a calendar client and reduces its result to either events or a failure text.
 * The clients report trouble as message lines, so a Messages object collects those during the
 * query and fetch_month_page examines them afterwards. The start of a line decides both whether it
 * is a failure and whether another try makes sense.
 */
#include "month_page.hpp"

#include <charconv>
#include <string_view>
#include <utility>

#include "brellin/brellin.hpp"
#include "fxproduct/period.hpp"
#include "kelo/kelo.hpp"

namespace fxproduct::detail {
namespace {

using namespace std::chrono;

// These must equal the start of the clients' lines to the letter. A failure line with other
// wording would be kept as an ordinary message, and an empty page would then not be retried.
constexpr std::string_view status_prefix = "Error fetching HTML content: ";
constexpr std::string_view exchange_prefix = "An error occurred: ";
constexpr std::string_view query_prefix = "Error fetching data: ";

bool is_failure_line(std::string_view line) {
  return line.starts_with(status_prefix) || line.starts_with(exchange_prefix) ||
         line.starts_with(query_prefix);
}

// The lines a client prints during one query: its failure, and the first other message.
struct Messages {
  std::string failure;
  std::string other;

  // The listener holds a pointer to this object, so the object must stay in place until the query
  // is over. A later failure line replaces an earlier one.
  [[nodiscard]] fxcore::MessageListener listener() {
    return [this](std::string_view line) {
      if (is_failure_line(line))
        failure = line;
      else if (other.empty())
        other = line;
    };
  }
};

fxcore::CalendarEvents forex_factory_month(const BackfillConnection& connection, year_month month,
                                           Messages& messages) {
  kelo::ForexFactory client(connection.api_key);
  client.set_service_endpoint(connection.endpoint);
  client.set_message_listener(messages.listener());
  return client.get_specific_month_events(static_cast<unsigned>(month.month()),
                                          static_cast<int>(month.year()));
}

// The rich query keeps all-day and tentative rows on their day; the widget's rows would leave
// them undated, and an undated event cannot be told from one of another month.
fxcore::CalendarEvents fx_street_month(const BackfillConnection& connection, year_month month,
                                       const std::string& widget_zone, Messages& messages) {
  brellin::Brellin client(connection.api_key);
  client.set_service_endpoint(connection.endpoint);
  client.set_timezone(widget_zone);
  client.set_message_listener(messages.listener());
  // `last` resolves to the month's real last day, so February 2024 is asked for from the 1st to
  // the 29th.
  return client.range_events(eight_digit_date(month / 1),
                             eight_digit_date(year_month_day{month / std::chrono::last}));
}

}  // namespace

bool worth_retrying(std::string_view failure_line) {
  if (failure_line.starts_with(exchange_prefix))
    return true;  // no answer: a timeout, a refused or broken connection
  if (!failure_line.starts_with(status_prefix))
    return false;
  const std::string_view digits = failure_line.substr(status_prefix.size());
  int status = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), status);
  // The rest of the line must be a number and nothing more: "503" is read as a status, while "503
  // x" or a number too large for an int means no retry.
  if (error != std::errc() || end != digits.data() + digits.size())
    return false;
  return status == 429 || (status >= 500 && status <= 599);
}

PageAttempt fetch_month_page(const BackfillConnection& connection, const BackfillPage& page,
                             const std::string& widget_zone) {
  Messages messages;
  PageAttempt attempt;
  try {
    attempt.events = page.source == fxcore::EventSource::fx_street
                         ? fx_street_month(connection, page.month, widget_zone, messages)
                         : forex_factory_month(connection, page.month, messages);
  } catch (const std::exception& error) {
    // worth_retrying keeps its default of false here, so a page whose query throws is given up
    // after that try.
    attempt.failure = std::string(query_prefix) + error.what();
    return attempt;
  }
  if (!messages.failure.empty()) {
    // A failure line outweighs any events that came with it, so part of a month is not passed on
    // as the whole.
    attempt.events.clear();
    attempt.failure = messages.failure;
    attempt.worth_retrying = worth_retrying(messages.failure);
  } else if (attempt.events.empty()) {
    // An empty page is a failure too, which keeps run_backfill from saving it and marking the
    // month done. It is not retried.
    attempt.failure = messages.other.empty() ? std::string("the page held no events")
                                             : "the page held no events: " + messages.other;
  }
  return attempt;
}

}  // namespace fxproduct::detail
