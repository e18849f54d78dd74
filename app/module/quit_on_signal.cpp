#include "quit_on_signal.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>

namespace fxdesk {
namespace {

// A signal handler may only write to a descriptor: the event loop reads the other end.
std::array<int, 2> wake_pipe{-1, -1};
struct sigaction previous_term {};
struct sigaction previous_int {};

void on_signal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(wake_pipe[1], &byte, 1);
}

}  // namespace

QuitOnSignal::QuitOnSignal() {
  if (::pipe2(wake_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0)
    return;  // the window still closes the usual way
  notifier_ = new QSocketNotifier(wake_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [] {
    char byte = 0;
    while (::read(wake_pipe[0], &byte, 1) > 0) {
    }
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, &previous_term);
  ::sigaction(SIGINT, &action, &previous_int);
}

QuitOnSignal::~QuitOnSignal() {
  if (notifier_ == nullptr)
    return;
  ::sigaction(SIGTERM, &previous_term, nullptr);
  ::sigaction(SIGINT, &previous_int, nullptr);
  delete notifier_;
  ::close(wake_pipe[0]);
  ::close(wake_pipe[1]);
  wake_pipe = {-1, -1};
}

}  // namespace fxdesk
