/*
 * Sends alerts through several channels, with a journal between the two ends. enqueue() writes a
 * row per alert and channel; deliver_due() takes the rows that are due and settles each one or
 * gives it a later time. The journal holds what is pending, while rate limits and health live in
 * memory beside each channel. Channels must be added before alerts are queued, since a later
 * channel gets no rows for them. Nothing here waits or loops on a timer: the owner calls
 * deliver_due(), and next_due() tells it when that is worthwhile.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

#include "fxproduct/alert_delivery.hpp"

namespace fxproduct {

using namespace std::chrono;

struct AlertDelivery::Outlet {
  std::unique_ptr<AlertChannel> channel;
  ChannelPolicy policy;
  RateLimit limit;
  ChannelHealth health;
};

AlertDelivery::AlertDelivery(AlertJournal& journal, Clock clock, RetryPolicy policy)
    : journal_(journal), clock_(std::move(clock)), policy_(policy) {
  random_ = [engine = std::mt19937_64{std::random_device{}()}]() mutable {
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
  };
}

AlertDelivery::~AlertDelivery() = default;

void AlertDelivery::add_channel(std::unique_ptr<AlertChannel> channel, ChannelPolicy policy) {
  if (!channel)
    throw std::invalid_argument("no channel given");
  for (const auto& outlet : outlets_)
    if (outlet->channel->name() == channel->name())
      throw std::invalid_argument("two channels are named \"" + channel->name() + "\"");
  auto outlet = std::make_unique<Outlet>();
  // The name and per_minute are read before the moves below empty their sources.
  outlet->health.name = channel->name();
  outlet->limit = RateLimit(policy.per_minute, minutes{1});
  outlet->channel = std::move(channel);
  outlet->policy = std::move(policy);
  outlets_.push_back(std::move(outlet));
}

void AlertDelivery::enqueue(std::span<const Alert> alerts) {
  const sys_seconds now = clock_();
  for (const auto& outlet : outlets_)
    for (const Alert& alert : alerts)
      journal_.record(outlet->channel->name(), alert, now);
}

// Doubles first_wait for each attempt after the first, caps it, then spreads it by the jitter
// share. With first_wait 30 s, jitter 0.2 and a high enough cap, attempt 3 gives 30 × 4 = 120 s,
// moved to between 96 and 144 s. Jitter comes after the cap, so a wait can pass longest_wait by
// that share; it is at least 1 s.
seconds AlertDelivery::backoff(int attempts) {
  const int doublings = std::clamp(attempts - 1, 0, 30);
  const double plain =
      std::min(static_cast<double>(policy_.first_wait.count()) * std::pow(2.0, doublings),
               static_cast<double>(policy_.longest_wait.count()));
  const double moved = plain * (1.0 + policy_.jitter * (2.0 * random_() - 1.0));
  return seconds{std::max<long long>(1, std::llround(moved))};
}

void AlertDelivery::fail(Outlet& outlet, const std::string& error) {
  ChannelHealth& health = outlet.health;
  ++health.failures_in_a_row;
  health.last_error = error;
  // The failing flag makes a run of failures reported once; only a delivery clears it.
  if (!health.failing && health.failures_in_a_row >= policy_.failing_after) {
    health.failing = true;
    if (report_)
      report_("Alert channel " + health.name + " keeps failing: " + error);
  }
}

std::size_t AlertDelivery::deliver_due() {
  std::size_t delivered = 0;
  for (const auto& owned : outlets_) {
    Outlet& outlet = *owned;
    const std::string& name = outlet.channel->name();
    for (JournalEntry& entry : journal_.due(name, clock_())) {
      // Read anew for each entry, because the sends before it may have taken long.
      const sys_seconds now = clock_();
      if (now > entry.alert.expires) {
        journal_.settle(entry.row, DeliveryState::dropped, now, "too late to be of use");
        continue;
      }
      if (outlet.policy.quiet_hours && outlet.policy.quiet_hours->contains(now)) {
        journal_.settle(entry.row, DeliveryState::dropped, now, "quiet hours");
        continue;
      }
      // Checked after expiry and quiet hours, so dropped alerts use none of the allowance. A
      // held-back alert is postponed and leaves the channel's health untouched.
      if (const auto wait = outlet.limit.wait_until(now)) {
        journal_.retry_at(entry.row, *wait, false, {});
        continue;
      }
      // Recorded before the outcome is known, so failed sends count against the limit too.
      outlet.limit.record(now);
      const SendResult result = outlet.channel->send(entry.alert);
      const sys_seconds after = clock_();
      switch (result.status) {
        case SendStatus::delivered:
          journal_.settle(entry.row, DeliveryState::delivered, after);
          ++delivered;
          outlet.health.last_delivered = after;
          outlet.health.last_error.clear();
          outlet.health.failures_in_a_row = 0;
          if (outlet.health.failing) {
            outlet.health.failing = false;
            if (report_)
              report_("Alert channel " + name + " works again");
          }
          break;
        case SendStatus::retry: {
          // A wait the channel asks for wins over the backoff. The entry was read before this try,
          // hence the + 1: a first failure, with attempts at 0, waits backoff(1).
          const seconds wait =
              result.retry_after ? *result.retry_after : backoff(entry.attempts + 1);
          journal_.retry_at(entry.row, after + wait, true, result.error);
          fail(outlet, result.error);
          break;
        }
        case SendStatus::failed:
          journal_.settle(entry.row, DeliveryState::failed, after, result.error);
          fail(outlet, result.error);
          break;
      }
    }
  }
  return delivered;
}

std::optional<sys_seconds> AlertDelivery::next_due() const {
  std::optional<sys_seconds> next;
  for (const auto& outlet : outlets_)
    if (const auto at = journal_.next_try(outlet->channel->name()); at && (!next || *at < *next))
      next = at;
  return next;
}

std::vector<ChannelHealth> AlertDelivery::health() const {
  std::vector<ChannelHealth> all;
  all.reserve(outlets_.size());
  for (const auto& outlet : outlets_) {
    ChannelHealth health = outlet->health;
    // Filled in on the copy, since the outlet's own health keeps no pending count.
    health.pending = journal_.count(health.name, DeliveryState::pending);
    all.push_back(std::move(health));
  }
  return all;
}

}  // namespace fxproduct
