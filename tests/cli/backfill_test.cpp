// `fxdesk backfill` as a child process against a loopback stand-in that counts the requests for
// each month: the cost said first, the confirmation on a terminal or --yes, a failed month
// (exit 1, the rest stored), and a killed run continued without fetching a month twice.

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "backfill_stand_in.hpp"
#include "fxdesk_run.hpp"

namespace cli_test {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using fxcore::EventSource;
using fxproduct::BackfillPage;

constexpr BackfillPage ff(year_month month) {
  return {EventSource::forex_factory, month};
}

struct Backfill : testing::Test {
  TempFolder data;
  fxtest::MonthPagesStandIn service;
  std::filesystem::path store = data.path / "events.sqlite";

  std::vector<std::string> command(std::vector<std::string> words) const {
    std::vector<std::string> line{"--service", service.endpoint(), "--db", store.string(),
                                  "backfill",  "--rate",           "6000"};
    line.insert(line.end(), words.begin(), words.end());
    return line;
  }
  std::map<std::string, std::string> environment() const {
    return {{"FXDESK_API_KEY", "a-key"}, {"XDG_DATA_HOME", data.path.string()}};
  }
};

TEST_F(Backfill, RefusesWithoutATerminalToConfirmOnUnlessYesIsGiven) {
  const auto refused = run_fxdesk(command({"--from", "2024-01", "--to", "2024-02"}), environment());
  EXPECT_TRUE(refused.exited_with(2)) << refused.describe();
  EXPECT_NE(refused.err.find("give --yes"), std::string::npos) << refused.err;
  EXPECT_EQ(service.requests(), 0u);

  const auto backwards =
      run_fxdesk(command({"--from", "2024-03", "--to", "2024-01", "--yes"}), environment());
  EXPECT_TRUE(backwards.exited_with(2)) << backwards.describe();
  EXPECT_EQ(service.requests(), 0u);

  const auto done =
      run_fxdesk(command({"--from", "2024-01", "--to", "2024-02", "--yes", "--source", "both"}),
                 environment());
  ASSERT_TRUE(done.exited_with(0)) << done.describe();
  EXPECT_NE(done.err.find("4 pages to fetch"), std::string::npos) << done.err;
  EXPECT_NE(done.err.find("paid request"), std::string::npos) << done.err;
  EXPECT_EQ(service.requests(), 4u);
  EXPECT_NE(done.err.find("Backfill: 4 pages stored ("), std::string::npos) << done.err;
  const auto lines = lines_of(done.out);  // the summary as a row, for scripts
  ASSERT_EQ(lines.size(), 2u) << done.out;
  EXPECT_EQ(lines[0], "pages,stored,failed,stored_already,events,seconds,failed_pages");
  EXPECT_TRUE(lines[1].starts_with("4,4,0,0,")) << lines[1];
  EXPECT_EQ(done.err.find("\x1b["), std::string::npos) << "no progress bar without a terminal";

  // Everything is stored: nothing to fetch, nothing to confirm.
  const auto again = run_fxdesk(command({"--format", "json", "--from", "2024-01", "--to", "2024-02",
                                         "--source", "both", "--yes"}),
                                environment());
  ASSERT_TRUE(again.exited_with(0)) << again.describe();
  const auto summary = parsed_json(again.out);
  ASSERT_EQ(summary.size(), 1u) << again.out;
  EXPECT_EQ(summary[0]["pages"], 0);
  EXPECT_EQ(summary[0]["stored_already"], 4);
  EXPECT_TRUE(summary[0]["failed_pages"].is_null());
  EXPECT_EQ(service.requests(), 4u);
}

// Runs fxdesk on a pseudo-terminal, answering `answer` to its question; everything it wrote.
std::string run_on_terminal(const std::vector<std::string>& arguments,
                            const std::map<std::string, std::string>& environment,
                            const std::string& answer, int& wait_status) {
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid == 0) {
    for (const auto& [name, value] : environment)
      ::setenv(name.c_str(), value.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", "/nonexistent/fxdesk-test-config", 1);
    std::vector<char*> argv{const_cast<char*>(FXDESK_TEST_PROGRAM)};
    for (const auto& word : arguments)
      argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execv(FXDESK_TEST_PROGRAM, argv.data());
    std::_Exit(127);
  }
  std::string text;
  if (pid < 0)
    return text;
  bool answered = false;
  char chunk[4096];
  for (;;) {
    const ssize_t count = ::read(terminal, chunk, sizeof chunk);
    if (count > 0)
      text.append(chunk, static_cast<std::size_t>(count));
    else if (count < 0 && errno == EINTR)
      continue;
    else
      break;  // EIO once the program has closed its side
    if (!answered && text.find("[y/N] ") != std::string::npos) {
      answered = true;
      const std::string line = answer + "\n";
      (void)!::write(terminal, line.data(), line.size());
    }
  }
  ::close(terminal);
  ::waitpid(pid, &wait_status, 0);
  return text;
}

TEST_F(Backfill, AsksOnATerminalAndShowsProgress) {
  const auto arguments = command({"--from", "2024-01", "--to", "2024-03"});
  int status = 0;
  const std::string declined = run_on_terminal(arguments, environment(), "n", status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << declined;
  EXPECT_NE(declined.find("3 pages to fetch"), std::string::npos) << declined;
  EXPECT_NE(declined.find("nothing was fetched"), std::string::npos) << declined;
  EXPECT_EQ(service.requests(), 0u);

  const std::string accepted = run_on_terminal(arguments, environment(), "y", status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << accepted;
  EXPECT_EQ(service.requests(), 3u);
  EXPECT_NE(accepted.find("] 3/3 pages"), std::string::npos) << accepted;
  EXPECT_NE(accepted.find("Backfill: 3 pages stored"), std::string::npos) << accepted;
}

TEST_F(Backfill, AFailedMonthExitsOneAndTheRestIsStored) {
  service.answer_always(ff(2024y / February), 503);
  const auto run = run_fxdesk(command({"--format", "json", "--from", "2024-01", "--to", "2024-03",
                                       "--yes", "--tries", "2", "--concurrency", "3"}),
                              environment());
  EXPECT_TRUE(run.exited_with(1)) << run.describe();
  EXPECT_NE(run.err.find("Backfill: 2 pages stored ("), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("1 of 3 pages failed: Forex Factory 2024-02"), std::string::npos)
      << run.err;
  const auto summary = parsed_json(run.out);
  ASSERT_EQ(summary.size(), 1u) << run.out;
  EXPECT_EQ(summary[0]["stored"], 2);
  EXPECT_EQ(summary[0]["failed"], 1);
  EXPECT_EQ(summary[0]["failed_pages"], "Forex Factory 2024-02 (Error fetching HTML content: 503)");
  EXPECT_EQ(service.requests_for(ff(2024y / February)), 2u);

  // The next run fetches the failed month only.
  service.answer_always(ff(2024y / February), 0);
  const auto again =
      run_fxdesk(command({"--from", "2024-01", "--to", "2024-03", "--yes"}), environment());
  EXPECT_TRUE(again.exited_with(0)) << again.describe();
  EXPECT_NE(again.err.find("1 page to fetch"), std::string::npos) << again.err;
  EXPECT_EQ(service.requests(), 5u);
}

TEST_F(Backfill, AKilledRunGoesOnWithoutFetchingAStoredMonthAgain) {
  service.hold(ff(2024y / March), 60s);  // the run is killed while it waits for March
  const auto killed = launcher_test::run_child(
      FXDESK_TEST_PROGRAM, launcher_test::ChildStderr::piped,
      {{"FXDESK_API_KEY", "a-key"},
       {"XDG_DATA_HOME", data.path.string()},
       {"XDG_CONFIG_HOME", "/nonexistent/fxdesk-test-config"}},
      3s, command({"--from", "2024-01", "--to", "2024-05", "--yes", "--concurrency", "1"}));
  ASSERT_TRUE(killed.timed_out) << killed.describe();
  ASSERT_EQ(service.requests(), 3u);

  service.hold(ff(2024y / March), 0ms);
  const auto resumed =
      run_fxdesk(command({"--from", "2024-01", "--to", "2024-05", "--yes", "--concurrency", "1"}),
                 environment());
  ASSERT_TRUE(resumed.exited_with(0)) << resumed.describe();
  EXPECT_NE(resumed.err.find("3 pages to fetch"), std::string::npos) << resumed.err;
  EXPECT_EQ(service.requests_for(ff(2024y / January)), 1u);
  EXPECT_EQ(service.requests_for(ff(2024y / February)), 1u);
  EXPECT_EQ(service.requests_for(ff(2024y / March)), 2u) << "its page never arrived the first time";
  EXPECT_EQ(service.requests_for(ff(2024y / April)), 1u);
  EXPECT_EQ(service.requests_for(ff(2024y / May)), 1u);
}

TEST_F(Backfill, HistoryMeasuresEachReleaseAgainstItsOwnPast) {
  const auto filled =
      run_fxdesk(command({"--from", "2024-01", "--to", "2024-12", "--yes", "--concurrency", "4"}),
                 environment());
  ASSERT_TRUE(filled.exited_with(0)) << filled.describe();
  const auto history = run_fxdesk(
      {"--format", "json", "--db", store.string(), "history", "CPI m/m", "--currency", "USD"},
      environment());
  ASSERT_TRUE(history.exited_with(0)) << history.describe();
  const auto rows = parsed_json(history.out);
  ASSERT_TRUE(rows.is_array());
  std::size_t deviations = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dump());
    if (row["surprise"].is_null()) {
      EXPECT_TRUE(row["surprise_percent"].is_null());
      EXPECT_TRUE(row["standardised_surprise"].is_null());
      continue;
    }
    if (row["forecast_value"] != 0) {
      EXPECT_TRUE(row["surprise_percent"].is_number());
    }
    // Empty, never 0, until eight earlier deviations are known.
    EXPECT_EQ(row["standardised_surprise"].is_number(), deviations >= 8);
    ++deviations;
  }
  EXPECT_GT(deviations, 8u);
}

}  // namespace
}  // namespace cli_test
