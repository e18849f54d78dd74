/*
 * Joins the engine that raises alerts to the journalled delivery that sends them. watch hands in
 * events, and run_once polls, enqueues, delivers and stores a health snapshot, either called
 * directly or repeated on the thread that start creates. mutex_ guards the engine, the page zone
 * and the snapshot, while wake_mutex_ guards only stopping_.
 */
#include "fxproduct/alert_sender.hpp"

#include <cstdio>

#include "fxproduct/zones.hpp"

namespace fxproduct {
namespace {

using namespace std::chrono;

// How far back a restarted sender looks: releases out while it was down are still announced
// as long as that is of use; the journal keeps what was sent before from going out twice.
constexpr auto looks_back = hours{2};

sys_seconds system_now() {
  return time_point_cast<seconds>(system_clock::now());
}

}  // namespace

AlertSender::AlertSender(AlertSetup setup, const std::filesystem::path& journal_file,
                         std::string display_zone, Report report, Clock clock)
    : clock_(clock ? std::move(clock) : Clock(system_now)),
      display_zone_(std::move(display_zone)),
      journal_(journal_file),
      delivery_(journal_, clock_),
      engine_(clock_, [this](const fxcore::CalendarEvent& event) {
        // Reads page_zone_ at the time of the call, so the zone last given to watch applies.
        return release_instant(event, page_zone_);
      }) {
  engine_.set_rules(std::move(setup.rules));
  engine_.set_opened_at(clock_() - looks_back);
  engine_.set_time_text([this](sys_seconds at) {
    const WallClock shown = wall_clock_at(at, display_zone_);
    const auto minutes_in = shown.time_of_day.count();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes_in / 60),
                  static_cast<int>(minutes_in % 60));
    return std::string(text) + ' ' + display_zone_;
  });
  delivery_.set_report(std::move(report));
  for (ChannelSetup& channel : setup.channels)
    delivery_.add_channel(std::move(channel.channel), std::move(channel.policy));
  // Fills the snapshot now, so health() can name the channels before the first round.
  health_ = delivery_.health();
}

AlertSender::~AlertSender() {
  stop();
}

void AlertSender::watch(std::span<const fxcore::CalendarEvent> events, std::string_view page_zone) {
  const std::lock_guard lock(mutex_);
  page_zone_ = std::string(page_zone);
  engine_.watch(events);
}

void AlertSender::run_once() {
  std::vector<Alert> due;
  {
    // The lock covers the poll but not the delivery, so a slow send does not hold up watch or
    // health. Until the round ends, health() shows the round before.
    const std::lock_guard lock(mutex_);
    due = engine_.poll();
  }
  delivery_.enqueue(due);
  delivery_.deliver_due();
  auto health = delivery_.health();
  const std::lock_guard lock(mutex_);
  health_ = std::move(health);
}

void AlertSender::start(milliseconds every) {
  // Call this once: assigning to a std::thread that is still joinable ends the program.
  thread_ = std::thread([this, every] {
    std::unique_lock lock(wake_mutex_);
    while (!stopping_) {
      // Released during the round so that stop can set its flag meanwhile. wait_for tests the flag
      // before it sleeps, so a stop that came during the round is not missed.
      lock.unlock();
      run_once();
      lock.lock();
      wake_.wait_for(lock, every, [this] { return stopping_; });
    }
  });
}

// Waits for a round in progress to finish. A second call, such as the destructor's after an
// explicit stop, finds nothing to join.
void AlertSender::stop() {
  {
    const std::lock_guard lock(wake_mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable())
    thread_.join();
}

std::vector<ChannelHealth> AlertSender::health() const {
  const std::lock_guard lock(mutex_);
  return health_;
}

}  // namespace fxproduct
