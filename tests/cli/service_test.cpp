// The scraping service through the loopback stand-in: the key's way from the environment or a
// private file to the service and nowhere else, and a refused service.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "fxdemo/pages.hpp"
#include "fxdesk_run.hpp"
#include "service_stand_in.hpp"

namespace cli_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// The tests look for this exact text in the program's output, so it has to be non-empty (an empty
// string is found at position 0 of anything) and unlike any word a page or message would hold.
const std::string key = "k3y-that-must-stay-secret";

// Both checks are non-fatal, so a leak on standard output does not hide one on standard error. A
// match of the whole key is needed to fail; the failure text prints the stream it was found in.
void expect_key_nowhere(const ChildResult& result) {
  EXPECT_EQ(result.out.find(key), std::string::npos) << result.out;
  EXPECT_EQ(result.err.find(key), std::string::npos) << result.err;
}

// Seven days, 1 to 7 March 2026, so the page covers the 4 March that the first test asks for. The
// tests that ask for `today` need just a reply the program can read, whatever its dates.
fxtest::CannedReply calendar_reply() {
  return {200, fxdemo::calendar_page(2026y / March / 1, 2026y / March / 7)};
}

// A temporary folder, removed with what it holds.

fs::path key_file(const TempFolder& folder, mode_t mode) {
  // The name is fixed, so a second call with the same folder rewrites the same file and changes
  // its mode.
  const fs::path path = folder.path / "key";
  // The padding and the second line are bait: the header check further down expects the bare key,
  // so the program has to take the first line and strip its spaces. The unnamed stream closes at
  // the end of this statement, which puts the text on disk before the program starts. The mode is
  // then set by chmod, because the mode at creation depends on the umask.
  std::ofstream(path) << "  " << key << "  \nsecond line\n";
  ::chmod(path.c_str(), mode);
  return path;
}

TEST(Service, KeyFromTheEnvironmentReachesOnlyTheServicesAuthorisation) {
  fxtest::ServiceStandIn service;
  service.reply_with(calendar_reply());
  const auto result = run_fxdesk({"--service", service.endpoint(), "--format", "json", "calendar",
                                  "week", "--of", "2026-03-04"},
                                 {{"FXDESK_API_KEY", key}});
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  // Parsing standard output as JSON also shows that no message was mixed into it.
  EXPECT_FALSE(parsed_json(result.out).empty());
  EXPECT_EQ(result.err.find("demo"), std::string::npos) << result.err;
  expect_key_nowhere(result);
  const auto requests = service.requests();
  // Fatal, because the checks below index the first request.
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + key);
  // The day given as 2026-03-04 has to arrive in the page address in the form `mar4.2026`.
  EXPECT_NE(requests[0].page_url().find("/calendar?week=mar4.2026"), std::string::npos);
}

TEST(Service, KeyIsNotInTheCommandLineOfTheRunningProgram) {
  fxtest::ServiceStandIn service;
  // Atomic, because the reply function runs while this thread is still waiting inside run_fxdesk.
  std::atomic<int> programs_seen{0};
  std::atomic<bool> key_seen{false};
  // While the program waits for this reply, look at every running fxdesk's command line.
  service.reply_with([&](const fxtest::RecordedRequest&) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
      // With an error code given, read_symlink returns an empty path instead of throwing. That
      // skips entries of /proc that are no process, processes that have just ended and those whose
      // link may not be read.
      std::error_code error;
      if (fs::read_symlink(entry.path() / "exe", error) != fs::path(FXDESK_TEST_PROGRAM))
        continue;
      std::ifstream cmdline(entry.path() / "cmdline");
      // The arguments in cmdline are separated by NUL bytes. Reading by iterator into a
      // std::string keeps them, so the search covers the whole line and not just the program's
      // name.
      const std::string words((std::istreambuf_iterator<char>(cmdline)), {});
      ++programs_seen;
      if (words.find(key) != std::string::npos)
        key_seen = true;
    }
    return calendar_reply();
  });
  const auto result =
      run_fxdesk({"--service", service.endpoint(), "calendar", "today"}, {{"FXDESK_API_KEY", key}});
  ASSERT_TRUE(result.exited_with(0)) << result.describe();
  // Without this the next check would pass even if the scan had found no program at all. It asks
  // for at least one, not exactly one, since other runs of the same program may be alive at that
  // moment.
  EXPECT_GE(programs_seen.load(), 1);
  EXPECT_FALSE(key_seen.load());
  expect_key_nowhere(result);
}

TEST(Service, KeyFileMustBePrivateToItsOwner) {
  const TempFolder folder;
  fxtest::ServiceStandIn service;
  service.reply_with(calendar_reply());

  // Mode 0644 lets group and others read the file. No key is given through the environment here,
  // so the file is the one source of it.
  const auto shared = run_fxdesk({"--key-file", key_file(folder, 0644).string(), "--service",
                                  service.endpoint(), "calendar", "today"});
  EXPECT_TRUE(shared.exited_with(2)) << shared.describe();
  EXPECT_NE(shared.err.find("open to group or others"), std::string::npos) << shared.err;
  EXPECT_TRUE(shared.out.empty());
  expect_key_nowhere(shared);
  // The refusal has to come before the service is contacted, not after a request has gone out.
  EXPECT_TRUE(service.requests().empty());

  // The same file with the same text; the mode alone turns the refusal into a success.
  const auto private_file = run_fxdesk({"--key-file", key_file(folder, 0600).string(), "--service",
                                        service.endpoint(), "calendar", "today"});
  ASSERT_TRUE(private_file.exited_with(0)) << private_file.describe();
  expect_key_nowhere(private_file);
  ASSERT_EQ(service.requests().size(), 1U);
  EXPECT_EQ(service.requests()[0].header("Authorization"), "Bearer " + key);
}

TEST(Service, RefusedFetchExitsWithOneAndTheLibrarysMessageOnStandardError) {
  fxtest::ServiceStandIn service;
  service.reply_with(fxtest::CannedReply{403, "Forbidden"});
  const std::map<std::string, std::string> environment{{"FXDESK_API_KEY", key}};

  struct Case {
    std::vector<std::string> arguments;
    // What standard output must hold when nothing was fetched: an empty document in the chosen
    // format, so that a reader of the output can still parse it. JSON gives an empty list, JSON
    // lines give no line, CSV gives its heading alone.
    std::string empty_result;
  };
  const std::vector<Case> cases{
      {{"--format", "json", "calendar", "week"}, "[]\n"},
      {{"--format", "jsonl", "calendar", "--source", "fxstreet", "month"}, ""},
      {{"--format", "csv", "news"}, "title,link\n"},
  };
  for (const auto& [arguments, empty_result] : cases) {
    auto with_service = arguments;
    // The option goes in front of the command words, so the first case becomes `--service
    // <endpoint> --format json calendar week`.
    with_service.insert(with_service.begin(), {"--service", service.endpoint()});
    const auto result = run_fxdesk(with_service, environment);
    // The last word (`week`, `month` or `news`) tells the cases apart in a failure.
    SCOPED_TRACE(arguments.back());
    // A failed fetch exits with 1; the tests around this one expect 2 for input the program
    // refuses to work with.
    EXPECT_TRUE(result.exited_with(1)) << result.describe();
    EXPECT_EQ(result.out, empty_result);
    EXPECT_NE(result.err.find("Error fetching HTML content: 403"), std::string::npos) << result.err;
    expect_key_nowhere(result);
  }
}

TEST(Service, AddressThatWouldSendTheKeyInTheClearIsRefused) {
  const auto result = run_fxdesk({"--service", "http://192.0.2.1/api/scraper/get/", "news"},
                                 {{"FXDESK_API_KEY", key}});
  EXPECT_TRUE(result.exited_with(2)) << result.describe();
  EXPECT_EQ(lines_of(result.err).size(), 1U) << result.err;
  EXPECT_NE(result.err.find("--service: "), std::string::npos) << result.err;
  expect_key_nowhere(result);
}

TEST(Service, AKeyWithoutAServiceAddressSaysHowToGiveIt) {
  // The same command without a key succeeds in terminal_test.cpp. A key with no service is
  // therefore an error, not a reason to carry on without using it.
  const auto result = run_fxdesk({"news"}, {{"FXDESK_API_KEY", key}});
  EXPECT_TRUE(result.exited_with(2)) << result.describe();
  EXPECT_TRUE(result.out.empty()) << result.out;
  const auto lines = lines_of(result.err);
  ASSERT_EQ(lines.size(), 1U) << result.err;
  EXPECT_NE(lines[0].find("no scraping-service address: give it with --service URL"),
            std::string::npos)
      << lines[0];
  expect_key_nowhere(result);
}

// A key pasted with a control character in it goes nowhere, from the environment or a file.
TEST(Service, AKeyWithAControlCharacterIsRefusedBeforeAnythingIsSent) {
  fxtest::ServiceStandIn service;
  service.reply_with(calendar_reply());
  TempFolder folder;
  // NUL cannot be tried here, as an environment value ends at it, and a newline would end the
  // first line of the key file.
  for (const char control : {'\x01', '\t', '\x1b', '\x7f'}) {
    SCOPED_TRACE(static_cast<int>(control));
    // The character stands between the key and a tail, so stripping the ends of the text cannot
    // remove it.
    const std::string bad_key = key + control + "tail";
    const fs::path file = folder.path / "key";
    std::ofstream(file) << bad_key << "\n";
    ::chmod(file.c_str(), 0600);
    for (const bool from_file : {false, true}) {
      std::vector<std::string> arguments{"--service", service.endpoint(), "news"};
      std::map<std::string, std::string> environment;
      if (from_file)
        arguments.insert(arguments.begin(), {"--key-file", file.string()});
      else
        environment["FXDESK_API_KEY"] = bad_key;
      const auto result = run_fxdesk(arguments, environment);
      EXPECT_TRUE(result.exited_with(2)) << result.describe();
      EXPECT_TRUE(result.out.empty()) << result.out;
      EXPECT_EQ(lines_of(result.err).size(), 1U) << result.err;
      EXPECT_NE(result.err.find("control character"), std::string::npos) << result.err;
      // The search is for the part before the control character, so a message that quoted the key
      // up to that point would fail as well.
      expect_key_nowhere(result);
    }
  }
  // Checked once after eight runs, four characters by two ways of giving the key.
  EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace cli_test
