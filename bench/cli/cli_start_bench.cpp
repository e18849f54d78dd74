// Whole commands of the real fxdesk program, a fresh process for each, as a shell or a cron job
// runs them: start-up, the work, the output and the exit. The offline demo source serves the
// pages; the data and settings folders are a temporary folder's.
//   BM_Command/calendar_week          fxdesk calendar week (CSV)
//   BM_Command/calendar_month_json    fxdesk calendar month --format json
//   BM_Command/history                fxdesk history "CPI m/m" --currency USD (the demo store,
//                                     filled before the timed runs)
// Time is wall-clock time per command. The counters are the child's: its minor page faults
// ("page_faults"; a fresh page costs 10-25 µs on these machines) and its peak resident memory
// ("peak_kib", the largest of the runs).

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "temporary_folder.hpp"

extern char** environ;

namespace {

// The environment of the commands: this one's, less the key and with the folders moved.
std::vector<std::string> command_environment(const fxtest::TemporaryFolder& folder) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view variable = *entry;
    if (!variable.starts_with("FXDESK_API_KEY=") && !variable.starts_with("XDG_DATA_HOME=") &&
        !variable.starts_with("XDG_CONFIG_HOME="))
      variables.emplace_back(variable);
  }
  variables.push_back("XDG_DATA_HOME=" + (folder.path() / "data").string());
  variables.push_back("XDG_CONFIG_HOME=" + (folder.path() / "config").string());
  return variables;
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs fxdesk with `arguments`, its output thrown away; the child's resource use.
rusage run_fxdesk(std::vector<std::string> arguments, std::vector<std::string>& environment) {
  arguments.insert(arguments.begin(), FXDESK_PROGRAM);
  std::vector<char*> argv = pointers_to(arguments);
  std::vector<char*> envp = pointers_to(environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int error =
      posix_spawn(&child, FXDESK_PROGRAM, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    throw std::runtime_error(std::string("cannot start fxdesk: ") + std::strerror(error));
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR)
      throw std::runtime_error("cannot wait for fxdesk");
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("fxdesk " + arguments[1] + " failed");
  return usage;
}

void BM_Command(benchmark::State& state, const std::vector<std::string>& arguments) {
  const fxtest::TemporaryFolder folder("fxdesk-cli-bench");
  std::vector<std::string> environment = command_environment(folder);
  (void)run_fxdesk(arguments, environment);  // fills the demo store for history
  long faults = 0;
  long peak_kib = 0;
  for (auto _ : state) {
    const rusage usage = run_fxdesk(arguments, environment);
    faults += usage.ru_minflt;
    peak_kib = std::max(peak_kib, usage.ru_maxrss);
  }
  state.counters["page_faults"] =
      benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
  state.counters["peak_kib"] = static_cast<double>(peak_kib);
}

BENCHMARK_CAPTURE(BM_Command, calendar_week, {"calendar", "week"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Command, calendar_month_json, {"--format", "json", "calendar", "month"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Command, history, {"history", "CPI m/m", "--currency", "USD"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
