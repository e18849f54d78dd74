// A sender for the kill-and-restart test: journals three alerts for one webhook channel in the
// journal file given, and delivers what is due until nothing waits (or 30 s pass).
//
//   alert_sender_child JOURNAL WEBHOOK_URL

#include <chrono>
#include <iostream>
#include <thread>

#include "fxproduct/alert_channels.hpp"
#include "fxproduct/alert_delivery.hpp"

int main(int argc, char** argv) {
  using namespace std::chrono;
  if (argc != 3) {
    std::cerr << "usage: alert_sender_child JOURNAL WEBHOOK_URL\n";
    return 2;
  }
  const auto now = [] { return time_point_cast<seconds>(system_clock::now()); };
  fxproduct::AlertJournal journal(argv[1]);
  fxproduct::RetryPolicy policy;
  policy.first_wait = seconds{1};
  fxproduct::AlertDelivery delivery(journal, now, policy);
  fxproduct::WebhookSettings settings;
  settings.basics.name = "bot";
  settings.basics.timeout = seconds{20};
  settings.url = argv[2];
  delivery.add_channel(fxproduct::make_webhook_channel(settings));

  std::vector<fxproduct::Alert> alerts;
  for (const char* name : {"CPI m/m", "Retail Sales m/m", "Unemployment Rate"}) {
    fxproduct::Alert alert = fxproduct::sample_alert(sys_seconds{seconds{1'800'000'000}});
    alert.event.name = name;
    alert.event.currency = "USD";
    alert.event_key = std::string("forex_factory|") + name;
    alert.title = std::string("USD ") + name;
    alert.expires = now() + hours{1};
    alerts.push_back(alert);
  }
  delivery.enqueue(alerts);
  const auto give_up = steady_clock::now() + seconds{30};
  while (delivery.next_due() && steady_clock::now() < give_up) {
    delivery.deliver_due();
    std::this_thread::sleep_for(milliseconds{100});
  }
  std::cout << (delivery.next_due() ? "waiting" : "done") << std::endl;
  return 0;
}
